// What the undo folder tells about earlier runs, and what the user is told
// of it. An undo list the engine could not read, or anything but a file at
// the name of the list or of one of its files, is kept aside by it under a
// name of its own ("<undo list>.damaged-<N>"), never deleted: each such
// thing is named to the user once (at start and after a replace), in its
// own words, the names already told kept in the settings. A replace that
// did not finish (the program killed or crashed during it) leaves the
// engine's mark "<undo list>.running", beside a list whose changes can
// still be undone when Undo was on: the user hears of it once at start,
// with the files the engine put back as they were (a rewrite in place it
// stopped), and a replace, which empties the undo folder as it starts,
// asks before it takes that undo away.
#include <sys/stat.h>

#include <utility>

#include "main_window/main_window.h"
#include "main_window/run_command.h"
#include "main_window/undo_notice_texts.h"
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
    QList<QByteArray> untold;
    for (const QByteArray& path : kept) {
      if (!told.contains(path)) untold << path;
    }
    // Only the files still there are remembered: one the user removed may
    // be made again under the same name and is then new.
    SetRegistryValue(setting::kKeptUndoListsTold, kept.join('\n'));
    if (untold.isEmpty()) return;
    const KeptAsideNotice notice = DescribeKeptAside(untold);
    ShowMessage(this, notice.text, notice.title, kIconWarning);
  });
}

int MainWindow::UnfinishedReplaceEntries() {
  if (RunningMarkIdentity().isEmpty()) return 0;
  return std::max(0, app_.engine().GetUndoList());
}

void MainWindow::TellUnfinishedReplace() {
  if (!loaded_ || unloaded_) return;
  RunTrapped({"frmMain", "TellUnfinishedReplace"}, [&] {
    const QList<StoppedRewrite> stopped = std::exchange(stopped_rewrites_, {});
    const QByteArray mark = RunningMarkIdentity();
    const bool unfinished =
        !mark.isEmpty() && GetRegistryValue(setting::kUnfinishedReplaceTold, {}) != mark;
    if (!unfinished && stopped.isEmpty()) return;
    const int entries = unfinished ? UnfinishedReplaceEntries() : 0;
    const bool undo_was_off = GetRegistryValue(setting::kLastReplaceUndo, {}) == "0";
    // With Undo on and nothing to undo nor put back, the run changed nothing.
    if (entries == 0 && stopped.isEmpty() && !undo_was_off) return;
    if (unfinished) SetRegistryValue(setting::kUnfinishedReplaceTold, mark);
    QString text =
        (unfinished ? QStringLiteral("The last replacement did not finish: the program was stopped "
                                     "while it ran.")
                    : QStringLiteral("A rewrite in place did not finish: the program was stopped "
                                     "while it ran.")) +
        kCrLf + kCrLf + StoppedRewritesText(stopped);
    if (entries > 0) {
      text +=
          QStringLiteral("%1 file(s) it changed can still be restored as they were:").arg(entries) +
          kCrLf + QStringLiteral("use Undo last changes (File menu).") + kCrLf + kCrLf +
          QStringLiteral("The next replacement would empty this undo: it will ask first.");
    } else if (unfinished && undo_was_off) {
      text += QStringLiteral("The files it had changed keep their new content:") + kCrLf +
              QStringLiteral("Undo was off, so Undo last changes cannot restore them.");
    } else if (unfinished) {
      text += QStringLiteral("Undo last changes has nothing to restore from it.");
    }
    ShowMessage(this, text.trimmed(),
                unfinished ? QStringLiteral("Replacement not finished")
                           : QStringLiteral("Rewrite not finished"),
                kIconWarning);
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
