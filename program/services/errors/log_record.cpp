#include "services/errors/log_record.h"

#include "tenvik130/record_text.h"

namespace tenvik::program {

namespace {
// As the engine shows the texts of its records in the same file.
QByteArray Shown(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return QByteArray::fromStdString(ShownInRecord({bytes.constData(), size_t(bytes.size())}));
}
}  // namespace

QByteArray ProgramLogRecord(const QDateTime& local_time, const ErrorTexts& error) {
  QByteArray record;
  record += local_time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")).toUtf8() + "\r\n";
  record += "\r\n";
  record += "  message : " + Shown(error.message) + "\r\n";
  record += "  context : " + Shown(error.context) + "\r\n";
  record += "  module  : " + Shown(error.module) + "\r\n";
  record += "  routine : " + Shown(error.routine) + "\r\n";
  record += "\r\n";
  return record;
}

}  // namespace tenvik::program
