/*
 * Replaces a file's content without ever leaving it half written. The content goes to a hidden
 * temporary file in the target's folder, which is given the right mode, synced and renamed over
 * the target. Target resolves a path that is itself a symbolic link, so the rename replaces the
 * linked file and not the link. Before anything is made, SaveFileSafely checks that the target is
 * a regular file the process can open for writing. Every failure after mkstemp removes the
 * temporary, and each outcome carries the system's reason from strerror.
 */
#include "services/files/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tenvik::program {

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

SaveOutcome Failed(int error) { return {false, SystemReason(error)}; }

// The file a path names: a symbolic link's target (resolved), else itself.
std::string Target(const QByteArray& path) {
  // A dangling link, which realpath cannot resolve, falls through and is returned as the link path
  // itself.
  char resolved[PATH_MAX];
  struct stat link_info {};
  if (lstat(path.constData(), &link_info) == 0 && S_ISLNK(link_info.st_mode) &&
      realpath(path.constData(), resolved) != nullptr) {
    return resolved;
  }
  return path.toStdString();
}

// "a.txt" gives ".", "/a.txt" gives "/", and "/d/a.txt" gives "/d".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A write may take fewer bytes than asked, so this loops until all are written and retries after a
// signal; any other error returns false with errno left for the caller.
bool WriteAll(int fd, const QByteArray& content) {
  const char* data = content.constData();
  qsizetype left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

}  // namespace

SaveOutcome SaveFileSafely(const QByteArray& path, const QByteArray& content) {
  // An empty path fails as ENOENT, before anything is looked up.
  if (path.isEmpty()) return Failed(ENOENT);
  const std::string target = Target(path);
  mode_t mode = 0666;
  bool exists = false;
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    // A folder fails with EISDIR, and any other file that is not regular fails with EINVAL.
    if (!S_ISREG(info.st_mode)) return Failed(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    exists = true;
    // The special bits (setuid, setgid, sticky) are kept along with the permissions.
    mode = info.st_mode & 07777;
    // May the process write it? Opened without truncating, nothing changes.
    const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return Failed(errno);
    ::close(probe);
  } else if (errno != ENOENT) {
    return Failed(errno);
  }

  // The temporary sits in the target's own folder, so the rename stays on one file system; mkstemp
  // fills in the X's in place.
  std::string temp = FolderOf(target) + "/.tenvik-save-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Failed(errno);
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Failed(error);
  };
  if (!exists) {
    // umask can only be read by setting it, so it is set to 0 and put back at once. A new file
    // then gets 0666 less the mask: a mask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (!WriteAll(fd, content)) return abandon(errno);
  if (fchmod(fd, mode) != 0) return abandon(errno);
  // The data is synced before the rename, so the name never points at content still unwritten.
  if (fsync(fd) != 0) return abandon(errno);
  // close has already released fd, so abandon, which would close it again, is not used here; errno
  // is saved before unlink can change it.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failed(error);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Failed(error);
  }
  return {true, {}};
}

}  // namespace tenvik::program
