/*
 * Gives OptionButton a radio-button accessible interface and a click that only selects. The
 * constructor installs a factory, once, that answers for OptionButton objects alone with
 * OptionButtonInterface. That interface reads the caption without '&', reports a checkable state
 * tied to isChecked, and offers a press action, bound to Space, that clicks the button.
 */
#include "review/option_button.h"

#include <QAccessibleWidget>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

// A radio button to a reader: its caption, its tick, and a press that
// selects it as a click does.
class OptionButtonInterface : public QAccessibleWidget {
 public:
  explicit OptionButtonInterface(OptionButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    // With no accessible name set, the caption is read: "&Lf" reads as "Lf".
    if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) {
      return QString(Button()->text()).remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Button()->isChecked();
    return state;
  }

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& name) override {
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    // A disabled button ignores the press.
    if (Button()->isEnabled()) Button()->click();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == pressAction() ? QStringList{QStringLiteral("Space")} : QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  OptionButton* Button() const { return static_cast<OptionButton*>(widget()); }
};

QAccessibleInterface* OptionButtonAccessible(const QString& class_name, QObject* object) {
  // Any other class gets nullptr, so this factory declines it.
  if (class_name != QLatin1String(OptionButton::staticMetaObject.className())) return nullptr;
  auto* button = qobject_cast<OptionButton*>(object);
  return button != nullptr ? new OptionButtonInterface(button) : nullptr;
}

}  // namespace

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
  InstallAccessibleFactoryOnce(OptionButtonAccessible);
  setAutoExclusive(false);
}

void OptionButton::nextCheckState() {
  // A click on a checked button leaves it checked, so only code can clear it.
  if (!isChecked()) setChecked(true);
}

}  // namespace tenvik::program
