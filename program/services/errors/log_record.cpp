#include "services/errors/log_record.h"

namespace tenvik::program {

QByteArray ProgramLogRecord(const QDateTime& local_time, const ErrorTexts& error) {
  QString message = error.message;
  message.replace(QLatin1Char('\r'), QLatin1Char(' '));
  QByteArray record;
  record += local_time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")).toUtf8() + "\r\n";
  record += "\r\n";
  record += "  message : " + message.toUtf8() + "\r\n";
  record += "  context : " + error.context.toUtf8() + "\r\n";
  record += "  module  : " + error.module.toUtf8() + "\r\n";
  record += "  routine : " + error.routine.toUtf8() + "\r\n";
  record += "\r\n";
  return record;
}

}  // namespace tenvik::program
