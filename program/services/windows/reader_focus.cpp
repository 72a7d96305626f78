#include "services/windows/reader_focus.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

// Where the reader was told the focus is: a control, or a child of one (a
// table's cell, by its index).
struct Told {
  QPointer<QObject> object;
  int child = -1;
};

QAccessible::UpdateHandler g_next = nullptr;  // a handler installed before (a test's)
Told g_last;

bool InPopup(const QWidget* widget) { return widget->window()->windowType() == Qt::Popup; }

void Filter(QAccessibleEvent* event);

void Pass(QAccessibleEvent* event) {
  if (g_next != nullptr) {
    g_next(event);
    return;
  }
  // Qt's own way to the bus is the update with no handler. A table's model
  // change has reached its table already, and the bus takes none.
  if (event->type() == QAccessible::TableModelChanged) return;
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&Filter);
}

void TellOnce(QAccessibleEvent* event) {
  if (g_last.object == event->object() && g_last.child == event->child()) return;
  g_last = Told{event->object(), event->child()};
  Pass(event);
}

void Filter(QAccessibleEvent* event) {
  auto* widget =
      event->type() == QAccessible::Focus ? qobject_cast<QWidget*>(event->object()) : nullptr;
  if (widget == nullptr || InPopup(widget)) {
    Pass(event);
    return;
  }
  if (!widget->hasFocus()) return;  // the focus left it, or never came
  QAccessibleInterface* focused = event->accessibleInterface();
  if (event->child() < 0 && focused != nullptr && focused->tableInterface() != nullptr) {
    QAccessibleInterface* cell = focused->focusChild();
    const int index = cell != nullptr ? focused->indexOfChild(cell) : -1;
    if (index >= 0) {
      QAccessibleEvent as_cell(widget, QAccessible::Focus);
      as_cell.setChild(index);
      TellOnce(&as_cell);
      return;
    }
  }
  TellOnce(event);
}

// A window activated (or left) starts afresh: the reader is told the
// focus in it even where it is where it was.
class ActivationWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
      auto* window = qobject_cast<QWidget*>(watched);
      if (window != nullptr && window->isWindow() && !InPopup(window)) g_last = Told{};
    }
    return false;
  }
};

}  // namespace

void TellTheFocusAgain(QWidget* control) {
  if (control == nullptr || !control->hasFocus() || !QAccessible::isActive()) return;
  RenewAccessibleIdentity(control);
  if (g_last.object == control) g_last = Told{};
  QAccessibleEvent focus(control, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void TellReadersTheFocusOnce() {
  static bool installed = false;
  if (installed || qApp == nullptr) return;
  installed = true;
  g_next = QAccessible::installUpdateHandler(&Filter);
  auto* watch = new ActivationWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace tenvik::program
