#pragma once
// The program's record in the error log, in the layout the engine's records
// share: a time stamp line "dd/mm/yyyy hh:nn:ss ", an empty line, the four
// fields, an empty line; CR LF line ends. A CR inside the message becomes a
// blank (an LF stays), so a record never breaks its own line layout.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tenvik::program {

struct ErrorTexts {
  QString message;
  QString context;
  QString module;
  QString routine;
};

QByteArray ProgramLogRecord(const QDateTime& local_time, const ErrorTexts& error);

}  // namespace tenvik::program
