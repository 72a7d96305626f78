// A data folder that cannot be used (a file in its place, a folder the user
// may not write) holds neither the error log nor the safe copies of Undo;
// an undo folder in it that the engine refuses (its path would split the
// lines of the undo list, a file stands in its place) holds no safe copies.
// The user learns it once, when the window first stands, and a replace
// with Undo on is refused before it starts: the engine would otherwise
// fail every file, one after the other, for want of its safe copy.
#include "main_window/main_window.h"
#include "main_window/run_command.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The folder on its own line, the system's reason on the next.
QString FolderAndReason(const FolderProblem& problem) {
  return kCrLf + kCrLf + ShownPath(problem.folder) + kCrLf + problem.reason + kCrLf + kCrLf;
}

const QString kTurnUndoOff =
    QStringLiteral("You may turn Undo off (File, \"Enable Undo\") and replace without safe copies.");

}  // namespace

void MainWindow::TellDataFolderProblem() {
  if (!loaded_ || unloaded_) return;
  RunTrapped({"frmMain", "TellDataFolderProblem"}, [&] {
    if (const FolderProblem& problem = app_.dataFolderProblem(); problem.exists()) {
      ShowMessage(this,
                  QStringLiteral("The program's data folder cannot be used:") +
                      FolderAndReason(problem) +
                      QStringLiteral("Errors cannot be logged, and Undo cannot keep safe copies of "
                                     "the files a replacement changes:") +
                      kCrLf + QStringLiteral("replacements with Undo enabled will be refused.") +
                      kCrLf + kTurnUndoOff,
                  QStringLiteral("Data folder cannot be used"), kIconWarning);
      return;
    }
    if (undo_list_set_ || !app_.engine().IsLoaded()) return;
    ShowMessage(this,
                QStringLiteral("The program's undo folder cannot be used:") +
                    FolderAndReason(UndoListProblem(false)) +
                    QStringLiteral("Undo cannot keep safe copies of the files a replacement "
                                   "changes:") +
                    kCrLf + QStringLiteral("replacements with Undo enabled will be refused.") +
                    kCrLf + kTurnUndoOff,
                QStringLiteral("Undo folder cannot be used"), kIconWarning);
  });
}

FolderProblem MainWindow::UndoListProblem(bool retry) {
  FolderProblem problem = UndoFolderProblem();
  if (!problem.exists() && !(retry && SetUndoList())) {
    // Refused for a reason the folder does not show: the engine's record names it.
    problem.reason = QStringLiteral("The undo list cannot be kept there (see the error log).");
  }
  return problem;
}

bool MainWindow::SafeCopiesCanBeKept(const RunCommand& command) {
  if (command.kind != RunKind::kReplace || UndoFlag() != 1) return true;
  FolderProblem problem = DataFolderProblem();
  // One mended since the start takes the undo list now.
  if (!problem.exists() && !undo_list_set_) problem = UndoListProblem(true);
  if (!problem.exists()) return true;
  ShowMessage(this,
              QStringLiteral("Undo cannot keep safe copies of the files to change in the folder") +
                  FolderAndReason(problem) + QStringLiteral("Nothing was replaced.") + kCrLf +
                  kTurnUndoOff,
              QStringLiteral("Undo not available"), kIconError);
  return false;
}

}  // namespace tenvik::program
