#pragma once
// What the user is told of the file systems an engine run or listing left
// out because they did not answer (a share that hangs): the engine asks
// each that may not answer once, within the deadline, leaves out what lies
// on one that did not, and records each in the error log (context "Asking
// file systems", "<mount> did not answer within 1 s: its 3 files were not
// searched"). Once the engine has returned, those records are told in one
// message, so the user learns of them without opening the log.
#include <QString>
#include <QtGlobal>

class QWidget;

namespace tenvik::program {

// The records of file systems left out, written from byte `log_before` of
// the error log on, one line each; empty where there are none.
QString LeftOutFileSystems(qint64 log_before);

// Tells `left_out` (what LeftOutFileSystems answered) over `owner`, in a
// message titled "No answer".
void TellLeftOut(QWidget* owner, const QString& left_out);

}  // namespace tenvik::program
