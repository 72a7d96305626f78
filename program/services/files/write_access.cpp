#include "services/files/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tenvik::program {

namespace {

WriteRefusalCheck& ReplacedCheck() {
  static WriteRefusalCheck check;
  return check;
}

QString SystemRefusal(const QByteArray& path) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) return {};
  // Making a file in a folder needs both its write and its search right.
  const int rights = S_ISDIR(info.st_mode) ? W_OK | X_OK : W_OK;
  // The effective ids decide, as they do for the writes that follow.
  if (::faccessat(AT_FDCWD, path.constData(), rights, AT_EACCESS) == 0) return {};
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

QString WriteRefusal(const QByteArray& path) {
  if (path.isEmpty()) return {};
  if (const WriteRefusalCheck& check = ReplacedCheck()) {
    if (std::optional<QString> answer = check(path)) return *answer;
  }
  return SystemRefusal(path);
}

void SetWriteRefusalCheck(WriteRefusalCheck check) { ReplacedCheck() = std::move(check); }

}  // namespace tenvik::program
