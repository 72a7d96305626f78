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

// The width the control's caption needs; 0 for a control without one.
int CaptionWidth(const QWidget* widget) {
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    return indicator + metrics.horizontalAdvance(box->text());
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text().isEmpty() ? 0 : metrics.horizontalAdvance(button->text()) + 6;
  }
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text().isEmpty() ? 0 : metrics.horizontalAdvance(label->text());
  }
  if (auto* frame = qobject_cast<const QGroupBox*>(widget)) {
    return frame->title().isEmpty() ? 0 : metrics.horizontalAdvance(frame->title()) + 8;
  }
  return 0;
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

void Check(const QWidget* container, QStringList& problems) {
  QList<const QWidget*> controls;
  Controls(container, controls);
  const QRect inside = container->rect();
  for (int i = 0; i < controls.size(); ++i) {
    const QWidget* control = controls[i];
    const QRect place(control->mapTo(container, QPoint(0, 0)), control->size());
    const QWidget* parent = control->parentWidget();
    if (!inside.contains(place) || !parent->rect().contains(control->geometry())) {
      problems << QStringLiteral("%1 reaches outside %2")
                      .arg(Name(control), Name(parent).isEmpty() ? Name(container) : Name(parent));
    }
    if (const int needed = CaptionWidth(control); needed > control->width()) {
      problems << QStringLiteral("%1 cuts its caption (%2 of %3 pixels)")
                      .arg(Name(control)).arg(control->width()).arg(needed);
    }
    for (int j = i + 1; j < controls.size(); ++j) {
      const QWidget* other = controls[j];
      const QRect other_place(other->mapTo(container, QPoint(0, 0)), other->size());
      if (place.intersects(other_place)) {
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
