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

QString MoveAwayRefusal(const QByteArray& folder) {
  QByteArray path = folder;
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  if (path.isEmpty()) return {};
  if (path == "/") return QStringLiteral("it is a mount point");
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray parent = slash > 0 ? path.left(slash) : QByteArray("/");
  constexpr unsigned kAsked = STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID;
  struct statx self {};
  struct statx above {};
  if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, kAsked, &self) != 0 ||
      ::statx(AT_FDCWD, parent.constData(), 0, kAsked, &above) != 0) {
    return {};
  }
  // A rename cannot take a mount point away (EBUSY), whatever mounts it:
  // a bind mount of the folder on itself has its file system's device.
  const bool mount_root =
      (self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
          ? (self.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
          : ((self.stx_mask & above.stx_mask & STATX_MNT_ID) != 0
                 ? self.stx_mnt_id != above.stx_mnt_id
                 : self.stx_dev_major != above.stx_dev_major || self.stx_dev_minor != above.stx_dev_minor);
  if (mount_root) return QStringLiteral("it is a mount point");
  struct statvfs holder {};
  if (::statvfs(parent.constData(), &holder) == 0 && (holder.f_flag & ST_RDONLY) != 0) {
    return QStringLiteral("the file system that holds it is read-only");
  }
  // Neither an immutable or append-only folder nor one in such a folder is
  // renamed (EPERM), not even by the superuser.
  constexpr uint64_t kFixed = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  if ((self.stx_attributes & kFixed) != 0) return QStringLiteral("it is immutable");
  if ((above.stx_attributes & kFixed) != 0) return QStringLiteral("the folder that holds it is immutable");
  QString refusal = WriteRefusal(parent);
  // In a sticky folder only the owner of either may rename it.
  const uid_t user = ::geteuid();
  if (refusal.isEmpty() && (above.stx_mode & S_ISVTX) != 0 && user != 0 && user != self.stx_uid &&
      user != above.stx_uid) {
    refusal = QString::fromLocal8Bit(std::strerror(EPERM));
  }
  if (!refusal.isEmpty()) return QStringLiteral("the folder that holds it cannot be changed (%1)").arg(refusal);
  return {};
}

void SetWriteRefusalCheck(WriteRefusalCheck check) { ReplacedCheck() = std::move(check); }

}  // namespace tenvik::program
