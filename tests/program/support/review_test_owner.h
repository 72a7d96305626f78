#pragma once
// A stand-in for the main window as the review windows meet it: a window
// to own and disable, the progress bar, the editor command, the borrowed
// popup menu M_PopupFile2 (with its real access rules), and a count of the
// display-log commands. It also takes the place of the program launcher, so
// an editor started from a review window is recorded, not run, and sets the
// program's editor command to "true %F".
#include <QMainWindow>
#include <QStringList>

#include "review/file_popup2.h"
#include "review/review_owner.h"
#include "services/engine/engine.h"
#include "services/progress/progress_bar.h"
#include "support/recording_launcher.h"

namespace tenvik::testing {

class ReviewTestOwner : public program::ReviewOwner {
 public:
  explicit ReviewTestOwner(program::Engine& engine);
  ~ReviewTestOwner() override;

  QMainWindow window;  // objectName "frmMain"
  program::ProgressBar* bar = nullptr;
  program::FilePopup2* popup = nullptr;
  int log_commands = 0;
  RecordingLauncher launcher;

  QWidget* OwnerWindow() override { return &window; }
  program::ProgressBar* Bar() override { return bar; }
  bool SetPopup2Access(int item) override;
  void ShowPopupFile2(QWidget* over, const QPoint& global) override;
  void M_ToolsDisplayLog_Click() override { ++log_commands; }

 private:
  program::Engine& engine_;
};

}  // namespace tenvik::testing
