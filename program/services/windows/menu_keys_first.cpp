#include "services/windows/menu_keys_first.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace tenvik::program {

namespace {

class MenuKeysFirst : public QObject {
 public:
  explicit MenuKeysFirst(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
  }

 protected:
  // An application filter sees the override before the control and its own
  // filters do; left unaccepted, the key goes to the shortcut.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsMenuKey(QKeySequence(key->keyCombination()))) return false;
    event->ignore();
    return true;
  }

 private:
  bool IsMenuKey(const QKeySequence& pressed) const {
    for (const QAction* action : window_->findChildren<QAction*>()) {
      if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
    }
    return false;
  }

  QWidget* window_;
};

}  // namespace

void GiveMenuKeysFirst(QWidget* window) {
  if (window != nullptr) new MenuKeysFirst(window);
}

}  // namespace tenvik::program
