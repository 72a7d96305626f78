#pragma once
// "Disabling a window" the program's way. Disabling the window itself would
// also disable every window it owns (the progress window, a message box,
// the match viewer), so the gate disables the window's content instead:
// every child widget that is not a window of its own (for a main window its
// central widget, menu bar, tool bars and status bar) and refuses the
// window's close while it is shut. Enabling gives back exactly the widgets
// the gate disabled, and the focus to the control that had it (on screen
// and to a screen reader, focus_keeper.h), so the next key goes where it
// would have gone.
// While shut, the content keeps its last picture (nothing is redrawn
// greyed) but for the status bar; a resize or a new show draws it anew.
//
// Modeless tool windows (find in list, file properties, ...) register here;
// while a long command runs they are locked the same way, so nothing in
// them calls the engine while a run is inside it.
#include <QWidget>

namespace tenvik::program {

class OwnerGate {
 public:
  // The system's "Enabled" of a window: false shuts its content.
  static void SetEnabled(QWidget* window, bool enabled);
  static bool IsEnabled(const QWidget* window);
  // Keeps the content shut, whatever SetEnabled says meanwhile: where the
  // window is enabled and shut again at once, its content (every control
  // of a main window) is neither enabled nor repainted in between.
  static void KeepShut(QWidget* window, bool kept);

  // A modeless tool window: locked whenever the tool windows are.
  static void RegisterToolWindow(QWidget* window);
  static void LockToolWindows(bool locked);
  static bool ToolWindowsLocked();
};

}  // namespace tenvik::program
