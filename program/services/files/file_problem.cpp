/*
 * Explains why a path the user picked cannot be used, through stat, lstat, open and a one-byte
 * read. Each function answers with the system's error text or a fixed sentence, and an empty
 * string means no problem was found.
 */
#include "services/files/file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "services/files/file_utility.h"

namespace tenvik::program {

namespace {

QString Reason(int error) { return FileUtility::get_sys_error_message(error).trimmed(); }

QString KindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR: return QStringLiteral("a folder");
    case S_IFLNK: return QStringLiteral("a link");
    case S_IFIFO: return QStringLiteral("a pipe");
    case S_IFSOCK: return QStringLiteral("a socket");
    case S_IFCHR:
    case S_IFBLK: return QStringLiteral("a device");
    default: return QStringLiteral("a file");
  }
}

}  // namespace

QString MissingFileReason(const QByteArray& path) {
  struct stat info {};
  // stat follows links, so a link whose target is gone is reported as missing.
  if (::stat(path.constData(), &info) == 0) return {};
  return Reason(errno);
}

QString UnreadableFileReason(const QByteArray& path) {
  // Non-blocking, so a named pipe cannot hold the window.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Reason(errno);
  struct stat info {};
  char byte = 0;
  int error = 0;
  // The one-byte read shows that the descriptor really reads. errno is saved before close, which
  // could overwrite it.
  if (::fstat(fd, &info) != 0 || ::read(fd, &byte, 1) < 0) error = errno;
  ::close(fd);
  if (error != 0) return Reason(error);
  // The limit is 2147483647 bytes; a file of 2 GiB or more is refused.
  if (info.st_size > std::numeric_limits<int32_t>::max()) {
    return QStringLiteral("The file is larger than %1 bytes, too large to be counted.")
        .arg(std::numeric_limits<int32_t>::max());
  }
  return {};
}

QString ListFileReason(const QByteArray& path, bool empty_refused) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) return Reason(errno);
  // stat follows links, so a link to a folder is reported as "a folder", not "a link".
  if (!S_ISREG(info.st_mode)) return QStringLiteral("It is %1, not a file.").arg(KindOf(info.st_mode));
  // Non-blocking, should a pipe take the file's place meanwhile.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Reason(errno);
  char byte = 0;
  const ssize_t read = ::read(fd, &byte, 1);
  // errno is captured straight after the read, because close could change it.
  const int error = errno;
  ::close(fd);
  if (read < 0) return Reason(error);
  // On a regular file, a read of zero bytes means the file is empty.
  if (read == 0 && empty_refused) return QStringLiteral("The file is empty.");
  return {};
}

QString KindAt(const QByteArray& path) {
  struct stat info {};
  // lstat describes a link itself, unlike the stat calls in the functions above.
  if (::lstat(path.constData(), &info) != 0) return {};
  return KindOf(info.st_mode);
}

}  // namespace tenvik::program
