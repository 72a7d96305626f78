/*
 * Keeps the last error in last_, with pending_ set by Trigger and cleared by Display or by a
 * successful LogToFile. LogToFile appends the engine-style record to the file that LogPath builds.
 * A failed append is recorded in log_failure_ and shown once a session in a plain toolkit box. A
 * set of keys records which recurring failures have already been seen.
 */
#include "services/errors/error_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <cerrno>
#include <cstring>

#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

// The error object cannot report its own failures through itself: they go to
// the toolkit's standard message box.
void ShowOwnFailure(const QString& description) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("ERROR !"), description, QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ErrorObjectFailure"));
  box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("ComOK"));
  box.exec();
}

// Appends `bytes`, creating the file with mode 0600; an empty text on
// success, else the system's reason.
QString Append(const QByteArray& path, const QByteArray& bytes) {
  // O_APPEND places every write at the end, even when another writer shares the file. The 0600
  // mode applies only when the file is created, and O_CLOEXEC keeps the descriptor out of child
  // processes.
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  qsizetype done = 0;
  QString failure;
  while (done < bytes.size()) {
    // A write may take only part of the bytes. Example: of 300 bytes, a write that returns 120 is
    // followed by one of 180 starting at offset 120.
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      // An interrupted write is retried rather than reported.
      if (errno == EINTR) continue;
      failure = QString::fromLocal8Bit(std::strerror(errno));
      break;
    }
    done += n;
  }
  // A close error is reported only when no write failed first, so the earlier reason is kept.
  if (::close(fd) != 0 && failure.isEmpty()) failure = QString::fromLocal8Bit(std::strerror(errno));
  return failure;
}

}  // namespace

void ErrorObject::Trigger(const QString& message, const QString& context, const QString& module,
                          const QString& routine) {
  pending_ = true;
  last_.message = message;
  // The default context also becomes the title of the box that Display shows.
  last_.context = context.isEmpty() ? QStringLiteral("Error !") : context;
  last_.module = module;
  last_.routine = routine;
  // QPointer becomes null once the indicator widget is destroyed, so the step is skipped then.
  if (m_object) m_object->setVisible(true);
}

void ErrorObject::Display() {
  const QString crlf = QStringLiteral("\r\n");
  MessageRequest request;
  request.message = last_.message + crlf + crlf + QStringLiteral("Context : ") + last_.context +
                    crlf + QStringLiteral("Module  : ") + last_.module + crlf +
                    QStringLiteral("Routine : ") + last_.routine + crlf;
  request.title = last_.context;
  request.icon = kIconError;
  request.buttons = kAnswerOk;
  request.focus = kAnswerOk;
  request.referenceForm = CForm;
  DisplayMessage(request);
  // pending is cleared only after the modal box has closed.
  Clear();
}

bool ErrorObject::FirstOccurrence(const QString& what) {
  if (occurred_.contains(what)) return false;
  occurred_.insert(what);
  return true;
}

QString ErrorObject::LogPath() const {
  const QString name = LogFile.isEmpty() ? QStringLiteral("Tenvik_Error.log") : LogFile;
  // Example: "/tmp/x" and "/tmp/x/" both give "/tmp/x/Tenvik_Error.log". An empty LogDir gives the
  // bare name, which resolves against the current directory.
  if (LogDir.isEmpty() || LogDir.endsWith(QLatin1Char('/'))) return LogDir + name;
  return LogDir + QLatin1Char('/') + name;
}

bool ErrorObject::LogToFile() {
  if (!LogToFileFlag) return false;
  if (LogFile.isEmpty()) LogFile = QStringLiteral("Tenvik_Error.log");
  const QString failure = Append(QFile::encodeName(LogPath()), ProgramLogRecord(now(), last_));
  if (!failure.isEmpty()) {
    // Each failure refreshes the reason, even while the box stays silent.
    log_failure_ = LogPath() + QStringLiteral(": ") + failure;
    if (!log_failure_told_) {
      // Marked before the box: reports made while it is up stay silent.
      log_failure_told_ = true;
      ShowOwnFailure(log_failure_ + QStringLiteral("\n\nThe error log cannot be written. "
                                                   "Later failures to write it are not shown."));
    }
    return false;
  }
  // Only a written record clears the reason and pending; a failed write leaves the error pending.
  log_failure_.clear();
  Clear();
  return true;
}

}  // namespace tenvik::program
