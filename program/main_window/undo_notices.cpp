// What the undo folder tells about earlier runs, and what the user is told
// of it. An undo list the engine could not read is kept aside by it under a
// name of its own ("<undo list>.damaged-<N>"), never deleted: each such
// file is named to the user once (at start and after a replace), the names
// already told kept in the settings. A replace that did not finish (the
// program killed or crashed during it) leaves the engine's mark
// "<undo list>.running" beside a list whose changes can still be undone:
// the user hears of it once at start, and a replace, which empties the undo
// folder as it starts, asks before it takes that undo away.
#include <sys/stat.h>

#include <QFile>

#include "main_window/main_window.h"
#include "main_window/run_command.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/files/reserved_files.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QByteArray RunningMark() {
  const QByteArray list = UndoListPath();
  return list.isEmpty() ? QByteArray() : list + ".running";
}

// The mark of the replace that did not finish, as one text that a later
// run's mark does not share (its inode and modification time); empty when
// there is none. The engine makes it a file: anything else in its place (a
// folder, a link) marks nothing, and the next replace keeps it aside.
QByteArray RunningMarkIdentity() {
  const QByteArray mark = RunningMark();
  struct stat info {};
  if (mark.isEmpty() || ::lstat(mark.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  return QByteArray::number(qulonglong(info.st_dev)) + ':' +
         QByteArray::number(qulonglong(info.st_ino)) + ':' +
         QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
}

}  // namespace

void MainWindow::TellKeptUndoLists() {
  if (!loaded_ || unloaded_) return;
  RunTrapped({"frmMain", "TellKeptUndoLists"}, [&] {
    const QList<QByteArray> kept = DamagedUndoLists();
    const QList<QByteArray> told = GetRegistryValue(setting::kKeptUndoListsTold, {}).split('\n');
    QStringList untold;
    for (const QByteArray& path : kept) {
      if (!told.contains(path)) untold << QFile::decodeName(path);
    }
    // Only the files still there are remembered: one the user removed may
    // be made again under the same name and is then new.
    SetRegistryValue(setting::kKeptUndoListsTold, kept.join('\n'));
    if (untold.isEmpty()) return;
    ShowMessage(
        this,
        QStringLiteral(
            "An undo list that could not be read (damaged, or not written by this program)") +
            kCrLf + QStringLiteral("was kept aside, as it was, in the file:") + kCrLf + kCrLf +
            untold.join(kCrLf) + kCrLf + kCrLf +
            QStringLiteral("A new undo list took its place: Undo last changes cannot restore") +
            kCrLf + QStringLiteral("the files a kept list names."),
        QStringLiteral("Undo list kept aside"), kIconWarning);
  });
}

int MainWindow::UnfinishedReplaceEntries() {
  if (RunningMarkIdentity().isEmpty()) return 0;
  return std::max(0, app_.engine().GetUndoList());
}

void MainWindow::TellUnfinishedReplace() {
  if (!loaded_ || unloaded_) return;
  RunTrapped({"frmMain", "TellUnfinishedReplace"}, [&] {
    const QByteArray mark = RunningMarkIdentity();
    if (mark.isEmpty() || GetRegistryValue(setting::kUnfinishedReplaceTold, {}) == mark) return;
    const int entries = UnfinishedReplaceEntries();
    if (entries == 0) return;
    SetRegistryValue(setting::kUnfinishedReplaceTold, mark);
    ShowMessage(
        this,
        QStringLiteral(
            "The last replacement did not finish: the program was stopped while it ran.") +
            kCrLf + kCrLf +
            QStringLiteral("%1 file(s) it changed can still be restored as they were:")
                .arg(entries) +
            kCrLf + QStringLiteral("use Undo last changes (File menu).") + kCrLf + kCrLf +
            QStringLiteral("The next replacement would empty this undo: it will ask first."),
        QStringLiteral("Replacement not finished"), kIconWarning);
  });
}

bool MainWindow::UnfinishedUndoMayGo(const RunCommand& command) {
  if (command.kind != RunKind::kReplace) return true;
  const int entries = UnfinishedReplaceEntries();
  if (entries == 0) return true;
  return AskYesNo(
      QStringLiteral("The last replacement did not finish, and %1 file(s) it changed can still be")
              .arg(entries) +
          kCrLf + QStringLiteral("restored with Undo last changes (File menu).") + kCrLf + kCrLf +
          QStringLiteral("If you proceed with %1 replacements, this undo will be lost.")
              .arg(command.what) +
          kCrLf + kCrLf +
          QStringLiteral("Are you sure you want to proceed with %1 replacements ?")
              .arg(command.what),
      QStringLiteral("Undo of an unfinished replacement"));
}

}  // namespace tenvik::program
