#pragma once
// What the match viewer's own commands (select all, rebuilds of the view,
// the match extract) borrow while the run waits for the viewer.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tenvik::program {

class ProgressMonitor;

// The screen's pointer: the hourglass while one of the viewer's commands
// runs, the normal pointer after. Only an hourglass the viewer put up is
// taken down, so a command's early exit never pops another window's.
void SetViewerHourglass(bool on);

// The progress monitor lent to one of the viewer's commands: the caption,
// texts, owner and bar choice the monitor kept for the run come back when
// the loan ends, so the review callback re-arms it with the run's texts
// over the run's window rather than with the command's.
class MonitorLoan {
 public:
  explicit MonitorLoan(ProgressMonitor& monitor);
  ~MonitorLoan();
  MonitorLoan(const MonitorLoan&) = delete;
  MonitorLoan& operator=(const MonitorLoan&) = delete;

 private:
  ProgressMonitor& monitor_;
  QString caption_;
  QString message_;
  QPointer<QWidget> owner_;
  bool use_bar_;
  bool animate_;
};

}  // namespace tenvik::program
