/*
 * Makes a folder unmovable for a test, either by bind-mounting it on itself and remounting that
 * read-only, or by setting the file system's immutable flag on it. Each destructor undoes only
 * what its constructor managed, and UnmovableAsMade picks one by a row's name. A failure leaves
 * its reason, with the system's error text, in why_not().
 */
#include "support/unmovable_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace tenvik::testing {

namespace {
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }
}  // namespace

ReadOnlyMount::ReadOnlyMount(const QString& folder) : folder_(QFile::encodeName(folder)) {
  if (::mount(folder_.constData(), folder_.constData(), nullptr, MS_BIND, nullptr) != 0) {
    why_not_ = QStringLiteral("a bind mount cannot be made here: %1").arg(SystemReason());
    return;
  }
  // From here the bind mount exists, so mounted_ has the destructor release it even where the
  // read-only remount below fails.
  guardian_.emplace(folder_, -1);
  mounted_ = true;
  if (::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    why_not_ = QStringLiteral("a bind mount cannot be made read-only here: %1").arg(SystemReason());
  }
}

ReadOnlyMount::~ReadOnlyMount() {
  if (!mounted_) return;
  ReleaseMount(folder_.constData(), -1);
  guardian_.reset();
}

ImmutableFolder::ImmutableFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
  if (!Set(true)) why_not_ = QStringLiteral("a folder cannot be made immutable here: %1").arg(SystemReason());
}

ImmutableFolder::~ImmutableFolder() {
  // An empty why_not_ means Set(true) succeeded, so only then is the flag cleared.
  if (why_not_.isEmpty()) Set(false);
}

bool ImmutableFolder::Set(bool immutable) {
  const int fd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  // errno is kept across close so that SystemReason() reports the ioctl's failure, not close's.
  const int error = errno;
  ::close(fd);
  errno = error;
  return done;
}

UnmovableAsMade::UnmovableAsMade(const QString& folder, const QString& made) {
  if (made.endsWith(QStringLiteral("mount"))) {
    mount_.emplace(folder);
  } else if (made.endsWith(QStringLiteral("immutable"))) {
    immutable_.emplace(folder);
  }
}

const QString& UnmovableAsMade::why_not() const {
  if (mount_) return mount_->why_not();
  if (immutable_) return immutable_->why_not();
  return made_freely_;
}

}  // namespace tenvik::testing
