/*
 * Judges what an Undo restore came to and turns the judgement into messages. JudgeRestore reads
 * the engine's counts around Undo, the presence of the undo list file and the lines of its
 * ".error" file. Its result goes into JudgeAgainstFiles, which judges each chosen entry again
 * against what the engine still holds and against the files on disk. RestoredText and
 * ListNotUpdatedText word an outcome, and RestoreWayOut adds the step the user takes.
 * DescribeGoneList words a restore that found its list gone.
 */
#include "review/restore_outcome.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "services/files/file_problem.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The files not restored that a message names; the undo window lists the rest.
constexpr int kNamedFiles = 10;

// The lines of a line-based file (a CR LF counts once; a last line without
// its end counts too); 0 when it cannot be read.
int CountLines(const QByteArray& path) {
  // The path is decoded with QFile::decodeName. An unreadable or absent failure file counts 0, the
  // same as "nothing failed". Example: "a\r\nb" has one '\n', does not end in one, and so counts
  // 2.
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray content = file.readAll();
  int lines = static_cast<int>(content.count('\n'));
  if (!content.isEmpty() && !content.endsWith('\n')) ++lines;
  return lines;
}

// True when both can be read and hold the same bytes (links followed).
bool SameContent(const QByteArray& one, const QByteArray& other) {
  QFile a(QFile::decodeName(one)), b(QFile::decodeName(other));
  const QFileInfo a_info(a), b_info(b);
  // Anything that is not a regular file, and files of different sizes, are judged different before
  // any byte is read.
  if (!a_info.isFile() || !b_info.isFile() || a_info.size() != b_info.size()) return false;
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 kBlock = 1 << 16;
  // The sizes are equal, so both files run out together; an empty block ends the loop. The
  // contents count as equal only if neither file reported a read error.
  while (true) {
    const QByteArray a_block = a.read(kBlock), b_block = b.read(kBlock);
    if (a_block != b_block) return false;
    if (a_block.isEmpty()) {
      return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
    }
  }
}

// The tab join makes an entry match only when both its original and its safe copy match.
QByteArray Key(const UndoPair& entry) { return entry.original + '\t' + entry.safe_copy; }

}  // namespace

// Example: before 5, left 2, after 2 gives restored 3. Entries that failed stay among the 2 left,
// and the failure file's lines give not_restored. left -1, or after 3, marks the restore failed.
RestoreOutcome JudgeRestore(int before, int32_t left, int after, const QByteArray& undo_list_file) {
  RestoreOutcome outcome;
  const QFileInfo list(QFile::decodeName(undo_list_file));
  if (left < 0 || !list.exists() || list.isDir() || left != after) {
    outcome.failed = true;
    return outcome;
  }
  outcome.restored = before - left;
  outcome.not_restored = CountLines(undo_list_file + ".error");
  return outcome;
}

// Example: of 3 chosen entries, one is no longer held, one is held with contents equal to its safe
// copy, and one is held with different contents. The result is restored 2, still_listed 1 and
// not_restored 1, and that last original is named.
RestoreOutcome JudgeAgainstFiles(const RestoreOutcome& judged, const QList<UndoPair>& chosen,
                                 const QList<UndoPair>& held) {
  QSet<QByteArray> listed;
  for (const UndoPair& entry : held) listed.insert(Key(entry));
  RestoreOutcome outcome;
  for (const UndoPair& entry : chosen) {
    if (!listed.contains(Key(entry))) {
      ++outcome.restored;
    } else if (SameContent(entry.original, entry.safe_copy)) {
      ++outcome.restored;
      ++outcome.still_listed;
    } else {
      ++outcome.not_restored;
      outcome.not_restored_files << QFile::decodeName(entry.original);
    }
  }
  // The list counts as updated only when the engine's answer was not judged failed and no restored
  // entry is still listed.
  outcome.list_updated = !judged.failed && outcome.still_listed == 0;
  // The failure file counts what the engine refused, as the user is told
  // while the list is as it should be.
  if (outcome.list_updated) outcome.not_restored = judged.not_restored;
  return outcome;
}

// The second line is added only when not_restored is above 0.
QString RestoredText(const RestoreOutcome& outcome) {
  QString text = QString::number(outcome.restored) +
                 (outcome.restored == 1 ? QStringLiteral(" file has been")
                                        : QStringLiteral(" files(s) have been")) +
                 QStringLiteral(" restored");
  if (outcome.not_restored > 0) {
    text += QStringLiteral("\r\n") + QString::number(outcome.not_restored) +
            QStringLiteral(" file(s) could not be restored (see error log)");
  }
  return text;
}

QString ListNotUpdatedText(const RestoreOutcome& outcome, const FolderProblem& problem) {
  // not_restored is zeroed in a copy so that RestoredText leaves out its generic failure line. The
  // failed files are named below instead.
  RestoreOutcome restored_only = outcome;
  restored_only.not_restored = 0;
  QString text = RestoredText(restored_only);
  if (outcome.not_restored > 0) {
    text += kCrLf + QStringLiteral("%1 file(s) were not restored:").arg(outcome.not_restored);
    // At most kNamedFiles paths are named. Example: 13 not restored gives 10 paths, then "and 3
    // more, still listed".
    for (const QString& file : outcome.not_restored_files.mid(0, kNamedFiles)) {
      text += kCrLf + ShownPath(file);
    }
    if (outcome.not_restored_files.size() > kNamedFiles) {
      text += kCrLf + QStringLiteral("and %1 more, still listed")
                          .arg(outcome.not_restored_files.size() - kNamedFiles);
    }
  }
  text += kCrLf + kCrLf + QStringLiteral("The undo list could not be updated:") +
          FolderAndReason(problem);
  if (outcome.still_listed > 0) {
    text += QStringLiteral("The %1 file(s) restored are still listed, with their safe copies:")
                .arg(outcome.still_listed) +
            kCrLf + QStringLiteral("a later Restore finds them restored and drops them.") + kCrLf;
  }
  text += RestoreWayOut(problem);
  // trimmed() drops the trailing CR LF left when RestoreWayOut gives no text.
  return text.trimmed();
}

GoneListNotice DescribeGoneList(const QByteArray& list) {
  const QString list_path = QFile::decodeName(list);
  const QString folder = QFileInfo(list_path).path();
  const QString nothing = QStringLiteral("Nothing was restored; the window now shows what the list holds.");
  // The folder is checked first. A non-empty reason for it reports the whole undo folder as gone;
  // otherwise the list file's own reason is reported.
  if (const QString reason = MissingFileReason(QFile::encodeName(folder)); !reason.isEmpty()) {
    return {QStringLiteral("Undo folder gone"),
            QStringLiteral("The undo folder is no longer where this window read it:") +
                FolderAndReason({folder, reason}) + nothing + kCrLf +
                QStringLiteral("The safe copies of the last replacement went with it: move the folder") + kCrLf +
                QStringLiteral("back there, and Undo last changes restores from them again.")};
  }
  return {QStringLiteral("Undo list gone"),
          QStringLiteral("The undo list is no longer where this window read it:") +
              FolderAndReason({list_path, MissingFileReason(list)}) + nothing + kCrLf +
              QStringLiteral("Put it back to restore from it; without it the safe copies in the undo") +
              kCrLf + QStringLiteral("folder can only be copied back by hand.")};
}

QString RestoreWayOut(const FolderProblem& problem) {
  // kUnfitPath and kOther return empty text, so the message ends with the reason alone.
  switch (problem.cause) {
    case FolderProblem::Cause::kNotWritable:
      return QStringLiteral("Make the folder writable again, then Restore once more.");
    case FolderProblem::Cause::kNoRoom:
      return QStringLiteral("Make room on the file system that holds %1,").arg(ShownPath(problem.folder)) +
             kCrLf + QStringLiteral("then Restore once more.");
    case FolderProblem::Cause::kInTheWay:
      // In place of the list itself: the next replacement starts a new one.
      return problem.folder == QFile::decodeName(UndoListPath())
                 ? QStringLiteral("Move or delete it: the next replacement makes a new undo list.")
                 : QStringLiteral("Move or delete it, then Restore once more.");
    case FolderProblem::Cause::kUnfitPath:
    case FolderProblem::Cause::kOther: break;
  }
  return {};
}

}  // namespace tenvik::program
