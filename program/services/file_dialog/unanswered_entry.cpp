/*
 * Builds, once per process, the path of a private empty folder under the temporary directory,
 * named with the effective user id, and the type text that quotes the answer deadline in seconds.
 */
#include "services/file_dialog/unanswered_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "services/files/answer_probe.h"

namespace tenvik::program {

QString UnansweredEntry() {
  // The lambda runs on the first call only, and its result is kept for the life of the process. An
  // empty result after a failed check is never retried.
  static const QString path = [] {
    const QString folder = QDir::tempPath() + QStringLiteral("/tenvik130-%1-unanswered").arg(::geteuid());
    const QByteArray bytes = QFile::encodeName(folder);
    (void)::mkdir(bytes.constData(), 0700);
    // Only a folder of this user's own, never one another user left there.
    struct stat info {};
    // The result of mkdir is ignored because the folder may already exist. lstat does not follow a
    // link, so a link at that name fails S_ISDIR and is refused.
    if (::lstat(bytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
      return QString();
    }
    return folder;
  }();
  return path;
}

QString UnansweredType() {
  // For a deadline of 1000 ms, the duration in double seconds is 1, and arg prints it as "1".
  return QStringLiteral("Did not answer within %1 s")
      .arg(std::chrono::duration<double>(kAnswerDeadline).count());
}

}  // namespace tenvik::program
