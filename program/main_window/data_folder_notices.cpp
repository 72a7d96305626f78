// A data folder that cannot be used (a file in its place, a folder the user
// may not write) holds neither the error log nor the safe copies of Undo;
// an undo folder in it that cannot take them (its path would split the
// lines of the undo list, a file stands in its place, its file system has
// no room left) holds no safe copies. The user learns it once, when the
// window first stands, and a replace with Undo on is refused before it
// starts: the engine would otherwise fail every file, one after the other,
// for want of its safe copy. An undo folder that stands but cannot be
// written refuses every replace, Undo on or off: each one empties it
// first. Each message names the folder, the system's reason and the way
// out; a way out that would leave the last replacement's safe copies where
// Undo cannot reach them, or cost them, says so first, and one that cannot
// be taken there is not offered.
#include <QFile>

#include "main_window/main_window.h"
#include "main_window/run_command.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/files/file_problem.h"
#include "services/files/write_access.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QString kTurnUndoOff = QStringLiteral(
    "You may turn Undo off (File, \"Enable Undo\") and replace without safe copies.");

// Without an undo folder the engine has nowhere to keep the private copy a
// rewrite in place needs first, Undo on or off.
QString InPlaceFilesLeft() {
  return QStringLiteral(
             "Without an undo folder, files that must be rewritten in place (with more than") +
         kCrLf +
         QStringLiteral("one hard link, or an owner or group the program cannot give back) are") +
         kCrLf + QStringLiteral("left unchanged: there is no folder for the copy they need first.");
}

// Moved away, the folder takes the last replacement's safe copies where
// Undo no longer looks for them: said before the user does it. Where it
// cannot be moved (a mount point, on a read-only file system, immutable),
// only the way out that works there is offered.
QString MakeWritableOrMoveAway(const FolderProblem& problem) {
  if (const QString refusal = MoveAwayRefusal(QFile::encodeName(problem.folder)); !refusal.isEmpty()) {
    return QStringLiteral("Make the folder writable again; it cannot be moved away: %1.").arg(refusal);
  }
  QString text = QStringLiteral(
      "Make the folder writable again, or move it away: the program then makes a new one.");
  if (UndoListHoldsEntries()) {
    text += kCrLf +
            QStringLiteral("It holds the safe copies of the last replacement: moved away, Undo can no") +
            kCrLf +
            QStringLiteral("longer reach them. Restore first what you want back (File, \"Undo last changes\").");
  }
  return text;
}

QString MoveWhatStandsInTheWay(const FolderProblem& problem) {
  const QString kind = KindAt(QFile::encodeName(problem.in_the_way));
  return QStringLiteral("Move or delete the %1 %2:")
             .arg(kind.isEmpty() ? QStringLiteral("file") : kind.mid(2), ShownPath(problem.in_the_way)) +
         kCrLf + QStringLiteral("the program then makes the folder anew.");
}

QString MakeRoom(const FolderProblem& problem) {
  return QStringLiteral("Make room on the file system that holds %1:").arg(ShownPath(problem.folder)) +
         kCrLf + QStringLiteral("the program keeps its safe copies there again once there is room.");
}

// What gives Undo back when the data folder's path holds a tab or a line break.
QString OtherDataFolder() {
  return QStringLiteral("The data folder lies in %1:").arg(DataFolderSource()) + kCrLf +
         QStringLiteral(
             "to use Undo again, start the program with XDG_DATA_HOME set to a "
             "folder") +
         kCrLf + QStringLiteral("whose path holds no tab or line break.");
}

// Every replacement empties the undo folder first, Undo on or off: a way
// out that turns Undo off costs the last replacement's safe copies where
// the folder still holds them (a full file system), said before the user
// takes it; empty where it holds none.
QString TurningUndoOffCosts() {
  if (!UndoListHoldsEntries()) return {};
  return QStringLiteral("A replacement with Undo off still empties the undo folder: the safe copies") + kCrLf +
         QStringLiteral("of the last replacement go, and Undo can no longer restore them. Restore") + kCrLf +
         QStringLiteral("first what you want back (File, \"Undo last changes\").");
}

QString TurnUndoOff() {
  const QString costs = TurningUndoOffCosts();
  return costs.isEmpty() ? kTurnUndoOff : kTurnUndoOff + kCrLf + costs;
}

}  // namespace

QString MainWindow::UndoWayOut(const FolderProblem& problem) const {
  const QString turn_off = undo_list_set_ ? TurnUndoOff() : TurnUndoOff() + kCrLf + InPlaceFilesLeft();
  switch (problem.cause) {
    case FolderProblem::Cause::kNotWritable: return MakeWritableOrMoveAway(problem);
    case FolderProblem::Cause::kInTheWay: return MoveWhatStandsInTheWay(problem) + kCrLf + turn_off;
    case FolderProblem::Cause::kNoRoom: return MakeRoom(problem) + kCrLf + turn_off;
    case FolderProblem::Cause::kUnfitPath:
      return TurnUndoOff() + kCrLf + InPlaceFilesLeft() + kCrLf + kCrLf + OtherDataFolder();
    case FolderProblem::Cause::kOther: break;
  }
  return turn_off;
}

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
                      kCrLf + UndoWayOut(problem),
                  QStringLiteral("Data folder cannot be used"), kIconWarning);
      return;
    }
    if (!app_.engine().IsLoaded()) return;
    const FolderProblem problem = UndoStoreProblem(false);
    if (!problem.exists()) return;
    const QString consequence =
        problem.cause == FolderProblem::Cause::kNotWritable
            ? QStringLiteral(
                  "Every replacement first empties this folder, and Undo keeps its "
                  "safe copies in it:") +
                  kCrLf +
                  QStringLiteral(
                      "replacements will be refused, with Undo enabled or not, until "
                      "it can be written.")
            : QStringLiteral(
                  "Undo cannot keep safe copies of the files a replacement "
                  "changes:") +
                  kCrLf + QStringLiteral("replacements with Undo enabled will be refused.");
    ShowMessage(this,
                QStringLiteral("The program's undo folder cannot be used:") +
                    FolderAndReason(problem) + consequence + kCrLf + UndoWayOut(problem),
                QStringLiteral("Undo folder cannot be used"), kIconWarning);
  });
}

FolderProblem MainWindow::UndoStoreProblem(bool retry) {
  FolderProblem problem = UndoFolderProblem();
  if (!problem.exists() && !undo_list_set_ && !(retry && SetUndoList())) {
    // Refused for a reason the folder does not show: the engine's record names it.
    problem.reason = QStringLiteral("The undo list cannot be kept there (see the error log).");
  }
  return problem;
}

bool MainWindow::SafeCopiesCanBeKept(const RunCommand& command) {
  if (command.kind != RunKind::kReplace) return true;
  if (UndoFlag() != 1) return UndoFolderCanBeEmptied();
  FolderProblem problem = DataFolderProblem();
  // One mended since the start takes the undo list now.
  if (!problem.exists()) problem = UndoStoreProblem(true);
  if (!problem.exists()) return true;
  ShowMessage(this,
              QStringLiteral("Undo cannot keep safe copies of the files to change in the folder") +
                  FolderAndReason(problem) + QStringLiteral("Nothing was replaced.") + kCrLf +
                  UndoWayOut(problem),
              QStringLiteral("Undo not available"), kIconError);
  return false;
}

bool MainWindow::UndoFolderCanBeEmptied() {
  // Without an undo folder there is nothing to empty: the run goes on
  // without one.
  const FolderProblem problem = UndoStoreProblem(true);
  if (!problem.exists() || problem.cause != FolderProblem::Cause::kNotWritable) return true;
  ShowMessage(this,
              QStringLiteral("Every replacement, with Undo enabled or not, first empties the undo "
                             "folder") +
                  kCrLf +
                  QStringLiteral("of the last one's safe copies, and it cannot be written:") +
                  FolderAndReason(problem) + QStringLiteral("Nothing was replaced.") + kCrLf +
                  UndoWayOut(problem),
              QStringLiteral("Undo folder cannot be used"), kIconError);
  return false;
}

QString MainWindow::UndoOffNote() const {
  QString note;
  if (!undo_list_set_) note += InPlaceFilesLeft() + kCrLf + kCrLf;
  // The user turned Undo off as the notices of an undo folder that cannot
  // take safe copies offered: the question says again what that costs.
  if (UndoFolderProblem().exists()) {
    if (const QString costs = TurningUndoOffCosts(); !costs.isEmpty()) note += costs + kCrLf + kCrLf;
  }
  return note;
}

}  // namespace tenvik::program
