/*
 * Builds the small windows' common controls. Buttons and check boxes get an object name and a tip
 * only when one is given. A hidden buddy label names a box for screen readers, and a filter
 * recolours a control while it holds the focus. Each helper creates a Qt object parented to a
 * window or control, so Qt deletes it with that parent.
 */
#include "dialogs/dialog_controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace tenvik::program {

namespace {

class FocusAsSelection : public QObject {
 public:
  explicit FocusAsSelection(QWidget* control) : QObject(control) { control->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    auto* control = static_cast<QWidget*>(watched);
    const bool in = event->type() == QEvent::FocusIn;
    // A child widget paints its background role only with auto-fill on, so without this line the
    // highlight would not show on a label.
    control->setAutoFillBackground(in);
    control->setBackgroundRole(in ? QPalette::Highlight : QPalette::Window);
    control->setForegroundRole(in ? QPalette::HighlightedText : QPalette::WindowText);
    // Returning false lets the control still handle its own focus events.
    return false;
  }
};

}  // namespace

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption,
                       const QString& tip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) button->setToolTip(tip);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption,
                    const QString& tip) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) check->setToolTip(tip);
  return check;
}

void LabelForReaders(QWidget* box, const QString& label) {
  box->setAccessibleName(label);
  // The label is a sibling of the box, named after the box with "Label" added; hidden, it still
  // carries the buddy relation.
  auto* hidden = new QLabel(label, box->parentWidget());
  hidden->setObjectName(box->objectName() + QStringLiteral("Label"));
  hidden->setBuddy(box);
  hidden->hide();
}

void MarkFocusAsSelection(QWidget* control) { new FocusAsSelection(control); }

}  // namespace tenvik::program
