/*
 * Enables or disables every control inside a container, walking down through direct children
 * recursively. Separate windows, menus, menu bars and status bars are skipped together with what
 * they hold, and labels are set but not entered. The work runs inside RunTrapped, and the answer
 * is true in every case.
 */
#include "services/general/enable_control.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "services/errors/report_error.h"

namespace tenvik::program {

bool EnableControl(QWidget* container, bool enabled) {
  RunTrapped({"modGeneral", "EnableControl"}, [&] {
    if (container == nullptr) return;
    for (QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->isWindow() || qobject_cast<QMenu*>(control) != nullptr ||
          qobject_cast<QMenuBar*>(control) != nullptr ||
          qobject_cast<QStatusBar*>(control) != nullptr) {
        continue;
      }
      control->setEnabled(enabled);
      // Visiting only direct children at each level reaches each widget once, through its own
      // parent.
      if (qobject_cast<QLabel*>(control) == nullptr) EnableControl(control, enabled);
    }
  });
  return true;
}

}  // namespace tenvik::program
