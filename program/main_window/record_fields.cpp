/*
 * Reads how many dots a record begins with, strips those dots, and splits delimited text one field
 * per call, with a 1-based cursor the caller keeps between calls.
 */
#include "main_window/record_fields.h"

#include "services/errors/report_error.h"

namespace tenvik::program {

int GetLevel(const QString& text) {
  return Trapped({"frmMain", "GetLevel", "", true}, 0, [&] {
    int level = 0;
    while (level < text.size() && text[level] == QLatin1Char('.')) ++level;
    return level;
  });
}

QString GetRecord(const QString& text) {
  return Trapped({"frmMain", "GetRecord", "", true}, QString(),
                 [&] { return text.mid(GetLevel(text)); });
}

bool GetNextRecord(const QString& source, QString& record, const QString& separator,
                   qsizetype& start) {
  record.clear();
  if (start < 1) {
    ReportError(QStringLiteral("Invalid Start Index : %1").arg(start), QString(),
                QStringLiteral("frmMain"), QStringLiteral("GetNextRecord"), false);
    return false;
  }
  if (start > source.size()) return false;
  // An empty separator would be "found" at `start` itself and never move
  // it: the rest is then one field.
  const qsizetype found =
      separator.isEmpty() ? -1 : source.indexOf(separator, start - 1, Qt::CaseSensitive);
  if (found >= 0) {
    record = source.mid(start - 1, found - (start - 1));
    // For "ab,cd" with "," from start 1, the comma is at 2, so the record is "ab" and start
    // becomes 4; the next call gives "cd" and start 4+5=9, and a third call returns false.
    start = found + 1 + separator.size();
  } else {
    record = source.mid(start - 1);
    start += source.size();
  }
  return true;
}

}  // namespace tenvik::program
