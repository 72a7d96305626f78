#pragma once
// The records of the shared error log read back, each field as it was
// given (its caret form undone): what the engine found and did while the
// program could not ask (a rewrite a crash stopped, put back at start; a
// file kept aside from the undo folder) is told to the user from them.
#include <QByteArray>
#include <QList>

namespace tenvik::program {

struct LogRecord {
  QByteArray message;
  QByteArray context;
  QByteArray routine;
};

// The error log's size now; 0 when there is none.
qint64 ErrorLogSize();
// The records written from byte `from` of the error log on, in order.
QList<LogRecord> ErrorLogRecords(qint64 from = 0);

}  // namespace tenvik::program
