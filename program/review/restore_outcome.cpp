#include "review/restore_outcome.h"

#include <QFile>
#include <QFileInfo>

namespace tenvik::program {

namespace {

// The lines of a line-based file (a CR LF counts once; a last line without
// its end counts too); 0 when it cannot be read.
int CountLines(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray content = file.readAll();
  int lines = static_cast<int>(content.count('\n'));
  if (!content.isEmpty() && !content.endsWith('\n')) ++lines;
  return lines;
}

}  // namespace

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

}  // namespace tenvik::program
