/*
 * Brackets a blocking engine call with busy state. LongCommand's constructor shows the wait
 * cursor, starts the chronometer, arms the application's progress monitor over the window and
 * suspends engine-backed list painting. End undoes all of this once and enables the window again;
 * the destructor calls End, so an exception still restores everything. ShortCommand pairs only the
 * cursor with the painting suspension.
 */
#include "review/long_command.h"

#include <QApplication>

#include "services/application.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"

namespace tenvik::program {

namespace {
constexpr int kMonitorDelayMs = 2000;
}

LongCommand::LongCommand(Application& app, QWidget* window, ProgressBar* bar,
                         const QString& caption, const QString& action)
    : app_(app), window_(window) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  app_.chronometer().Startup(QStringLiteral("hh:mm:ss"), true);
  ProgressMonitor& monitor = app_.monitor();
  monitor.OFrm = window;
  monitor.m_bar = bar;
  monitor.Delay(kMonitorDelayMs, caption, action, window, true, false);
  // Processing events here lets the cursor and the monitor appear before painting is suspended and
  // the engine blocks.
  QCoreApplication::processEvents();
  VirtualListView::SuspendEnginePainting(true);
}

LongCommand::~LongCommand() { End(); }

void LongCommand::End() {
  if (ended_) return;
  ended_ = true;
  VirtualListView::SuspendEnginePainting(false);
  app_.chronometer().Shutdown();
  app_.monitor().Shutdown();
  QApplication::restoreOverrideCursor();
  // window_ is a QPointer, so a window destroyed in the meantime reads as null and is skipped.
  if (window_ != nullptr) OwnerGate::SetEnabled(window_, true);
}

ShortCommand::ShortCommand() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  VirtualListView::SuspendEnginePainting(true);
}

ShortCommand::~ShortCommand() {
  VirtualListView::SuspendEnginePainting(false);
  QApplication::restoreOverrideCursor();
}

}  // namespace tenvik::program
