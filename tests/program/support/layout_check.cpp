#include "support/layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

#include "services/windows/elided_path.h"

namespace tenvik::testing {

namespace {

bool IsControl(const QWidget* widget) {
  const QString name = widget->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !widget->isWindow();
}

bool LeftOut(const QWidget* widget) {
  return qobject_cast<const QMenuBar*>(widget) != nullptr ||
         qobject_cast<const QStatusBar*>(widget) != nullptr ||
         qobject_cast<const QComboBox*>(widget) != nullptr;
}

QString Name(const QWidget* widget) { return widget->objectName(); }

// A caption as it is drawn: CR LF line ends as LF, and without its trailing
// blanks, which show nothing where they are cut.
QString Shown(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// The width the control's caption needs; 0 for a control without one.
int CaptionWidth(const QWidget* widget) {
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    return indicator + metrics.horizontalAdvance(Shown(box->text()));
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text().isEmpty() ? 0 : metrics.horizontalAdvance(Shown(button->text())) + 6;
  }
  // A path shortened to its label's width shows what fits.
  if (auto* path = qobject_cast<const program::PathLabel*>(widget)) {
    return metrics.horizontalAdvance(path->ShownText());
  }
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    // A label that wraps is too narrow only for a word longer than its width.
    if (label->wordWrap()) {
      const QRect room(0, 0, label->contentsRect().width(), 100000);
      return metrics.boundingRect(room, Qt::TextWordWrap, Shown(label->text())).width();
    }
    int widest = 0;
    for (const QString& line : Shown(label->text()).split(QLatin1Char('\n'))) {
      widest = std::max(widest, metrics.horizontalAdvance(Shown(line)));
    }
    return widest;
  }
  if (auto* frame = qobject_cast<const QGroupBox*>(widget)) {
    return frame->title().isEmpty() ? 0 : metrics.horizontalAdvance(Shown(frame->title())) + 8;
  }
  return 0;
}

// The height a label of several lines (its own or wrapped) needs; 0 for any
// other control, whose one line is checked by its width.
int CaptionHeight(const QWidget* widget) {
  auto* label = qobject_cast<const QLabel*>(widget);
  if (label == nullptr) return 0;
  const QString text = Shown(label->text());
  if (!label->wordWrap() && !text.contains(QLatin1Char('\n'))) return 0;
  const QRect room = label->contentsRect();
  const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
  return label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, text).height();
}

// The named controls directly in `container`, looking through unnamed
// widgets (a tab control's pages).
void Controls(const QWidget* container, QList<const QWidget*>& found) {
  for (const QWidget* child : container->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || LeftOut(child) || child->isHidden()) continue;
    if (IsControl(child)) {
      found << child;
    } else if (child->objectName().isEmpty()) {
      Controls(child, found);
    }
  }
}

// A window drawn in twips rounds its edges to whole pixels, so that two
// neighbours laid out edge to edge may share a row or a column of pixels;
// nobody sees that, so one pixel is let pass.
constexpr int kRoundingPixels = 1;

QRect Core(const QRect& place) {
  return place.adjusted(kRoundingPixels, kRoundingPixels, -kRoundingPixels, -kRoundingPixels);
}

void Check(const QWidget* container, QStringList& problems) {
  QList<const QWidget*> controls;
  Controls(container, controls);
  const QRect inside = container->rect();
  for (int i = 0; i < controls.size(); ++i) {
    const QWidget* control = controls[i];
    const QRect place(control->mapTo(container, QPoint(0, 0)), control->size());
    const QWidget* parent = control->parentWidget();
    if (!inside.contains(Core(place)) || !parent->rect().contains(Core(control->geometry()))) {
      problems << QStringLiteral("%1 reaches outside %2")
                      .arg(Name(control), Name(parent).isEmpty() ? Name(container) : Name(parent));
    }
    if (const int needed = CaptionWidth(control); needed > control->width()) {
      problems << QStringLiteral("%1 cuts its caption (%2 of %3 pixels)")
                      .arg(Name(control)).arg(control->width()).arg(needed);
    }
    if (const int needed = CaptionHeight(control); needed > control->height()) {
      problems << QStringLiteral("%1 cuts its lines (%2 of %3 pixels high)")
                      .arg(Name(control)).arg(control->height()).arg(needed);
    }
    for (int j = i + 1; j < controls.size(); ++j) {
      const QWidget* other = controls[j];
      const QRect other_place(other->mapTo(container, QPoint(0, 0)), other->size());
      if (Core(place).intersects(other_place)) {
        problems << QStringLiteral("%1 overlaps %2").arg(Name(control), Name(other));
      }
    }
    if (qobject_cast<const QLabel*>(control) == nullptr) Check(control, problems);
  }
}

}  // namespace

QStringList LayoutProblems(const QWidget* window) {
  QStringList problems;
  if (window != nullptr) Check(window, problems);
  return problems;
}

}  // namespace tenvik::testing
