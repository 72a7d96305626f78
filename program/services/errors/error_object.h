#pragma once
// The error object behind every error report: it holds the last error,
// makes the main window's error indicator visible, appends the record to
// the error log that the engine shares, and shows the error in the
// program's message box.
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

#include "services/errors/log_record.h"

namespace tenvik::program {

class ErrorObject {
 public:
  // LogToFile writes only while this is set (the program's set-up sets it).
  bool LogToFileFlag = false;
  bool LogToScreenFlag = true;
  // Folder and name of the log file; an empty name becomes "Tenvik_Error.log".
  QString LogDir;
  QString LogFile = QStringLiteral("Tenvik_Error.log");
  // The window over which Display centres its message box.
  QPointer<QWidget> CForm;
  // The error indicator that Trigger makes visible (frmMain.txtError).
  QPointer<QWidget> m_object;

  void Clear() { pending_ = false; }
  void Trigger(const QString& message, const QString& context, const QString& module,
               const QString& routine);
  void Display();
  void SetErrorContext(const QString& context) { last_.context = context; }
  // The program keeps no on-screen log window: true while the flag is set.
  bool LogToScreen() const { return LogToScreenFlag; }
  bool LogToFile();

  const ErrorTexts& last() const { return last_; }
  bool pending() const { return pending_; }
  // The log file's full path.
  QString LogPath() const;
  // Why the last record could not be written ("<path>: <reason>"); empty
  // while the log takes records.
  const QString& LogFailure() const { return log_failure_; }

  // A failure that would recur at every use (a settings file that refuses
  // every write) is recorded once a session: true the first time `what`
  // is asked of this error object, false after.
  bool FirstOccurrence(const QString& what);

  // The clock of the time stamps; tests pin it.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

 private:
  ErrorTexts last_;
  bool pending_ = false;
  QString log_failure_;
  // Failing to write the log is told once a session: every report that
  // follows would fail the same way, and a box per report (each one
  // letting the reports behind it run) never lets the user work.
  bool log_failure_told_ = false;
  QSet<QString> occurred_;
};

}  // namespace tenvik::program
