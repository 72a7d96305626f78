#pragma once
// The program's record in the error log, in the layout the engine's records
// share: a time stamp line "dd/mm/yyyy hh:nn:ss ", an empty line, the four
// fields, an empty line; CR LF line ends. Each field is shown as the engine
// shows its own (tenvik130/record_text.h): a line break or other control
// byte inside, as a path may hold, takes its caret form, so a field never
// spills onto the next line and still names every byte.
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
