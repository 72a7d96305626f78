/*
 * A scoped guard around an engine call. A constructor sets the hourglass, may start the
 * chronometer and arm the monitor, calls Shut and suspends list painting, recording in a flag each
 * change it made itself. EngineReturned undoes the painting, progress and cursor changes once. End
 * calls it, then unlocks, re-enables and uncounts. The destructor calls End, so leaving the scope
 * gives everything back.
 */
#include "services/long_command.h"

#include <QApplication>

#include "services/application.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/input_held_back.h"
#include "services/windows/owner_gate.h"

namespace tenvik::program {

namespace {
// Passed to the monitor's Delay as the wait before the progress window opens.
constexpr int kMonitorDelayMs = 2000;
}  // namespace

LongCommand::LongCommand(const CommandProgress& progress, QWidget* window, bool hourglass)
    : progress_(progress), window_(window), hourglass_(hourglass) {
  if (hourglass_) QApplication::setOverrideCursor(Qt::WaitCursor);
  progress_->app.chronometer().Startup(QStringLiteral("hh:mm:ss"), true);
  ProgressMonitor& monitor = progress_->app.monitor();
  monitor.OFrm = window;
  monitor.m_bar = progress_->bar;
  // The window is shut before the monitor is armed over it.
  Shut();
  monitor.Delay(kMonitorDelayMs, progress_->caption, progress_->action, window, true, false);
  QCoreApplication::processEvents();
  // Painting is suspended only when no outer frame has done it, and only then is it resumed later,
  // so a nested frame leaves the outer one's suspension alone.
  suspended_ = !VirtualListView::EnginePaintingSuspended();
  if (suspended_) VirtualListView::SuspendEnginePainting(true);
}

LongCommand::LongCommand(Application& app, QWidget* window, ProgressBar* bar,
                         const QString& caption, const QString& action)
    : LongCommand(CommandProgress{app, bar, caption, action}, window) {}

// No progress_ is set, so EngineReturned skips the chronometer and the monitor.
LongCommand::LongCommand(QWidget* window, bool hourglass) : window_(window), hourglass_(hourglass) {
  if (hourglass_) QApplication::setOverrideCursor(Qt::WaitCursor);
  Shut();
  suspended_ = !VirtualListView::EnginePaintingSuspended();
  if (suspended_) VirtualListView::SuspendEnginePainting(true);
}

LongCommand::~LongCommand() { End(); }

// Notes what was open before the monitor or this frame shuts it.
void LongCommand::Shut() {
  counted_ = window_ != nullptr;
  if (counted_) FramesOverWindows::Entered();
  // Shut_ is set only when the window was enabled; a window an outer frame already shut is not
  // re-enabled by this one.
  shut_ = window_ != nullptr && OwnerGate::IsEnabled(window_);
  if (shut_) OwnerGate::SetEnabled(window_, false);
  // Likewise, locked_ is set only when no one had locked the tool windows yet.
  locked_ = !OwnerGate::ToolWindowsLocked();
  if (locked_) OwnerGate::LockToolWindows(true);
}

void LongCommand::EngineReturned() {
  // A second call does nothing, including the one End makes after an explicit call.
  if (returned_) return;
  returned_ = true;
  if (suspended_) VirtualListView::SuspendEnginePainting(false);
  suspended_ = false;
  if (progress_) {
    progress_->app.chronometer().Shutdown();
    // The monitor's shutdown enables the window, which this frame or an
    // outer one shut: it stays shut through it (opening and shutting it
    // again would change and draw every control twice).
    OwnerGate::KeepShut(window_, true);
    progress_->app.monitor().Shutdown();
    if (window_) OwnerGate::SetEnabled(window_, false);
    OwnerGate::KeepShut(window_, false);
    if (locked_) OwnerGate::LockToolWindows(true);
  }
  if (hourglass_) QApplication::restoreOverrideCursor();
  // Cleared so the override cursor is restored only once.
  hourglass_ = false;
}

void LongCommand::OpenWindow() {
  if (shut_ && window_) OwnerGate::SetEnabled(window_, true);
}

void LongCommand::End() {
  // After an explicit End, the destructor's call does nothing.
  if (ended_) return;
  EngineReturned();
  ended_ = true;
  if (locked_) OwnerGate::LockToolWindows(false);
  if (shut_ && window_) OwnerGate::SetEnabled(window_, true);
  if (counted_) FramesOverWindows::Left();
  counted_ = false;
}

}  // namespace tenvik::program
