/*
 * Mounts a size-limited tmpfs over a folder, or records why it could not. After a successful
 * mount, hands it to a MountGuardian. Fill writes a filler file until writes fail, and Empty
 * deletes that file.
 */
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace tenvik::testing {

namespace {
constexpr char kFiller[] = "/.filler";
}

SmallFileSystem::SmallFileSystem(const QString& folder, int kilobytes) : folder_(QFile::encodeName(folder)) {
  QDir().mkpath(folder);
  // For example, 64 kilobytes gives "size=64k,mode=0700".
  const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
  if (::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) != 0) {
    why_not_ = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  mounted_ = true;
  // The guardian exists only after a successful mount, which is also the only case the destructor
  // acts on.
  guardian_.emplace(folder_, -1);
}

SmallFileSystem::~SmallFileSystem() {
  if (!mounted_) return;
  // The mount is released before the guardian is dropped.
  ReleaseMount(folder_.constData(), -1);
  guardian_.reset();
}

void SmallFileSystem::Fill() {
  // O_APPEND makes a second Fill continue the same file. If the open fails, nothing is written.
  const int fd = ::open((folder_ + kFiller).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const QByteArray block(4096, 'x');
  // Writes until a write returns 0 or fails.
  while (::write(fd, block.constData(), size_t(block.size())) > 0) {
  }
  // The last bytes of a page a smaller write still finds.
  while (::write(fd, "x", 1) > 0) {
  }
  ::close(fd);
}

void SmallFileSystem::Empty() { ::unlink((folder_ + kFiller).constData()); }

}  // namespace tenvik::testing
