/*
 * Waits one event-loop turn, then activates the owner's window only if no window is active and
 * that window is still shown.
 */
#include "services/windows/focus_return.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tenvik::program {

void ReturnFocusTo(QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* window = owner->window();
  QTimer::singleShot(0, window, [window] {
    if (QApplication::activeWindow() == nullptr && window->isVisible()) window->activateWindow();
  });
}

}  // namespace tenvik::program
