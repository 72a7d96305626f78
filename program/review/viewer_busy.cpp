/*
 * Keeps the viewer's hourglass in one flag, so each override cursor it sets is paired with one
 * restore. MonitorLoan copies five of the progress monitor's settings when built and writes them
 * back when destroyed.
 */
#include "review/viewer_busy.h"

#include <QApplication>

#include "services/progress/progress_monitor.h"

namespace tenvik::program {

namespace {
bool g_hourglass = false;
}  // namespace

void SetViewerHourglass(bool on) {
  if (on == g_hourglass) return;
  g_hourglass = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

MonitorLoan::MonitorLoan(ProgressMonitor& monitor)
    : monitor_(monitor),
      caption_(monitor.Caption),
      message_(monitor.message),
      owner_(monitor.OFrm),
      use_bar_(monitor.UseBar),
      animate_(monitor.do_animate) {}

// The restore is in the destructor, so the settings return however the command leaves.
MonitorLoan::~MonitorLoan() {
  monitor_.Caption = caption_;
  monitor_.message = message_;
  monitor_.OFrm = owner_;
  monitor_.UseBar = use_bar_;
  monitor_.do_animate = animate_;
}

}  // namespace tenvik::program
