/*
 * Makes a character-table label reachable by keyboard and by a screen reader. Each cell's
 * constructor registers an accessible factory that gives a CharacterCell a button interface; its
 * press action calls Press, which runs the callback given at construction. paintEvent adds a focus
 * frame while the cell has the focus.
 */
#include "dialogs/character_cell.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "dialogs/dialog_controls.h"
#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

// A button to a reader: the name and description the table gives the cell,
// and a press that puts the character in.
class CellInterface : public QAccessibleWidget {
 public:
  // The Button role makes a reader announce the cell as something to press.
  explicit CellInterface(CharacterCell* cell) : QAccessibleWidget(cell, QAccessible::Button) {}

  QStringList actionNames() const override {
    // The press action is listed first, ahead of the widget's own actions.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    // A disabled cell takes the press but does nothing.
    if (widget()->isEnabled()) static_cast<CharacterCell*>(widget())->Press();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == pressAction() ? QStringList{QStringLiteral("Space")}
                                 : QAccessibleWidget::keyBindingsForAction(name);
  }
};

QAccessibleInterface* CellAccessible(const QString& class_name, QObject* object) {
  // A null answer declines, leaving every other class to other factories.
  if (class_name != QLatin1String(CharacterCell::staticMetaObject.className())) return nullptr;
  auto* cell = qobject_cast<CharacterCell*>(object);
  return cell != nullptr ? new CellInterface(cell) : nullptr;
}

}  // namespace

CharacterCell::CharacterCell(const QString& text, QWidget* parent, std::function<void()> press)
    : QLabel(text, parent), press_(std::move(press)) {
  InstallAccessibleFactoryOnce(CellAccessible);
  // Cells start outside the Tab order; click focus still lets a click or the arrow keys give them
  // the focus.
  SetTabStop(false);
  // The character with the focus stands out of the table at a glance.
  MarkFocusAsSelection(this);
}

void CharacterCell::SetTabStop(bool stop) { setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus); }

void CharacterCell::Press() const {
  if (press_) press_();
}

void CharacterCell::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  // The frame is drawn after the label's text, so it lies on top, and only on the focused cell.
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect mark;
  mark.initFrom(this);
  mark.backgroundColor = palette().color(QPalette::Highlight);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}



}  // namespace tenvik::program
