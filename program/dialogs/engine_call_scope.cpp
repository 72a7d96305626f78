/*
 * The constructor shuts the window and locks the tool windows only when each is still open,
 * recording this in shut_ and locked_. The destructor undoes just those steps, in reverse order,
 * after resuming list painting.
 */
#include "dialogs/engine_call_scope.h"

#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"

namespace tenvik::program {

EngineCallScope::EngineCallScope(QWidget* window) : window_(window) {
  shut_ = window_ != nullptr && OwnerGate::IsEnabled(window_);
  if (shut_) OwnerGate::SetEnabled(window_, false);
  locked_ = !OwnerGate::ToolWindowsLocked();
  if (locked_) OwnerGate::LockToolWindows(true);
  VirtualListView::SuspendEnginePainting(true);
}

EngineCallScope::~EngineCallScope() {
  VirtualListView::SuspendEnginePainting(false);
  if (locked_) OwnerGate::LockToolWindows(false);
  if (shut_ && window_) OwnerGate::SetEnabled(window_, true);
}

}  // namespace tenvik::program
