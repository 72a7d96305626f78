/*
 * Gathers the error-log records from a given log offset whose context marks a file system left
 * out, joins them one sentence per CRLF line, and shows them in one warning.
 */
#include "services/files/left_out_notice.h"

#include "services/errors/log_records.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString LeftOutFileSystems(qint64 log_before) {
  QString told;
  for (const LogRecord& record : ErrorLogRecords(log_before)) {
    if (record.context != "Asking file systems") continue;
    // The break goes only between lines, so the text never ends with one.
    if (!told.isEmpty()) told += kCrLf;
    told += QString::fromLocal8Bit(record.message) + QLatin1Char('.');
  }
  return told;
}

void TellLeftOut(QWidget* owner, const QString& left_out) {
  ShowMessage(owner, left_out + kCrLf + kCrLf + QStringLiteral("Try again once it answers."),
              QStringLiteral("No answer"), kIconWarning);
}

}  // namespace tenvik::program
