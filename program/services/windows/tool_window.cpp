/*
 * Makes a tool window, names it, and registers it with the owner gate. Unload runs the unload
 * steps at most once, then hides the window and deletes it later.
 */
#include "services/windows/tool_window.h"

#include <QCloseEvent>

#include "services/windows/owner_activation.h"
#include "services/windows/owner_gate.h"
#include "services/windows/program_windows.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

ToolWindow::ToolWindow(const QString& name) {
  setWindowFlags(Qt::Tool);
  MakeProgramWindow(this, name);
  OwnerGate::RegisterToolWindow(this);
}

bool ToolWindow::Locked() { return OwnerGate::ToolWindowsLocked(); }

void ToolWindow::RunUnloadSteps() {
  if (unloaded_) return;
  unloaded_ = true;
  UnloadSteps();
}

void ToolWindow::ShowActive() {
  show();
  activateWindow();
}

// The window it was placed over (SetOwner), if one of the program's.
QWidget* ToolWindow::Owner() const {
  return OwnerWindowOf(this);
}

void ToolWindow::Unload() {
  RunUnloadSteps();
  // The check must come before hide, which would take the activation away first.
  if (isActiveWindow()) ReactivateOwner(Owner());
  hide();
  // Deferred deletion lets Unload run from the window's own closeEvent.
  deleteLater();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  Unload();
}

}  // namespace tenvik::program
