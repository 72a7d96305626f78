#include "services/windows/owner_activation.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tenvik::program {

void ReactivateOwner(QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* window = owner->window();
  QTimer::singleShot(0, window, [window] {
    if (QApplication::activeWindow() == nullptr && window->isVisible()) window->activateWindow();
  });
}

}  // namespace tenvik::program
