#include "services/errors/log_records.h"

#include <QFile>
#include <QFileInfo>

#include "services/errors/data_folder.h"

namespace tenvik::program {

namespace {

// A field's text as given: "\\" and "\^" are a backslash and a caret, "^X"
// the control byte X stands for, every other byte itself.
QByteArray Unshown(const QByteArray& shown) {
  QByteArray text;
  text.reserve(shown.size());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    const bool last = i + 1 == shown.size();
    if (c == '\\' && !last && (shown[i + 1] == '\\' || shown[i + 1] == '^')) {
      text += shown[++i];
    } else if (c == '^' && !last) {
      text += char(shown[++i] ^ 0x40);
    } else {
      text += c;
    }
  }
  return text;
}

// "  <name> : <text>", the name padded with blanks (the engine's and the
// program's records pad it differently); false for any other line.
bool ParseField(const QByteArray& line, QByteArray& name, QByteArray& text) {
  if (!line.startsWith("  ")) return false;
  const qsizetype colon = line.indexOf(" : ");
  if (colon < 0) return false;
  name = line.mid(2, colon - 2).trimmed();
  text = Unshown(line.mid(colon + 3));
  return true;
}

}  // namespace

qint64 ErrorLogSize() {
  const QByteArray log = ErrorLogPath();
  return log.isEmpty() ? 0 : QFileInfo(QFile::decodeName(log)).size();
}

QList<LogRecord> ErrorLogRecords(qint64 from) {
  QFile file(QFile::decodeName(ErrorLogPath()));
  if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return {};
  QList<LogRecord> records;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    QByteArray name, text;
    if (!ParseField(line, name, text)) continue;
    if (name == "message") {
      records.append(LogRecord{text, {}, {}});
    } else if (records.isEmpty()) {
      continue;  // the rest of a record cut by `from`
    } else if (name == "context") {
      records.last().context = text;
    } else if (name == "routine") {
      records.last().routine = text;
    }
  }
  return records;
}

}  // namespace tenvik::program
