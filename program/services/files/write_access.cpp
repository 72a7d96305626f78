#include "services/files/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

QString RoomRefusal(const QByteArray& folder) {
  struct statvfs room {};
  if (folder.isEmpty() || ::statvfs(folder.constData(), &room) != 0) return {};
  // What is kept for the superuser is left to it alone.
  const bool superuser = ::geteuid() == 0;
  const fsblkcnt_t blocks = superuser ? room.f_bfree : room.f_bavail;
  const fsfilcnt_t entries = superuser ? room.f_ffree : room.f_favail;
  // A file system that counts no file entries (f_files 0) has no such limit.
  if (blocks > 0 && (room.f_files == 0 || entries > 0)) return {};
  return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

void SetWriteRefusalCheck(WriteRefusalCheck check) { ReplacedCheck() = std::move(check); }

}  // namespace tenvik::program
