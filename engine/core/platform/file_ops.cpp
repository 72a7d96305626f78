/*
 * Implements the system-backed FileOps, whose methods pass straight to the matching system calls,
 * plus a few operations built on them. A global pointer selects the operations in use: it starts
 * at the one system instance, and each ScopedFileOps points it at a test's and restores whatever
 * it held before, so guards undo correctly only when destroyed in reverse order. Helpers such as
 * WriteAll call through Ops(), so a failure a test injects reaches them too.
 */
#include "platform/file_ops.h"

#include <sys/uio.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace tenvik::platform {

namespace {
FileOps g_system_ops;
FileOps* g_ops = &g_system_ops;
}  // namespace

// O_CLOEXEC is added to every open, so a program started by exec does not inherit the descriptor.
int FileOps::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}
ssize_t FileOps::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileOps::Write(int fd, const void* buffer, size_t size) {
  return ::write(fd, buffer, size);
}
ssize_t FileOps::Pread(int fd, void* buffer, size_t size, off_t at) {
  return ::pread(fd, buffer, size, at);
}
ssize_t FileOps::Pwrite(int fd, const void* buffer, size_t size, off_t at) {
  return ::pwrite(fd, buffer, size, at);
}
ssize_t FileOps::WriteAtTheEnd(int fd, const void* buffer, size_t size, off_t& end) {
  iovec part{const_cast<void*>(buffer), size};
  // From the descriptor's offset (-1), which the write then leaves at its end.
  ssize_t n = ::pwritev2(fd, &part, 1, -1, RWF_APPEND);
  if (n < 0 && errno == EOPNOTSUPP) {
    // A kernel without the flag: the descriptor appends for this write alone.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) return -1;
    n = ::write(fd, buffer, size);
    // Saved because restoring the flags may overwrite errno.
    const int error = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = error;
  }
  if (n < 0) return n;
  // The write leaves the descriptor's offset just past its bytes, so the offset is where they end:
  // 10 bytes appended to a 100-byte file give end 110 and answer 10. A failed lseek answers -1,
  // which is below any n, so the call answers -1.
  end = ::lseek(fd, 0, SEEK_CUR);
  return end < n ? -1 : n;
}
off_t FileOps::SeekData(int fd, off_t at) { return ::lseek(fd, at, SEEK_DATA); }
int FileOps::Fsync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const char* from, const char* to, unsigned int flags) {
  // Plain rename needs no renameat2 support, so a call without flags works on every file system.
  if (flags == 0) return ::rename(from, to);
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}
int FileOps::Link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }
int FileOps::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileOps::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileOps::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int FileOps::Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) {
  return ::statx(dirfd, path, flags, mask, out);
}
DIR* FileOps::OpenDir(const char* path) { return ::opendir(path); }
struct dirent* FileOps::ReadDir(DIR* dir) {
  return ::readdir(dir);
}
int FileOps::CloseDir(DIR* dir) { return ::closedir(dir); }
ssize_t FileOps::Readlink(const char* path, char* buffer, size_t size) {
  return ::readlink(path, buffer, size);
}
int FileOps::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileOps::Futimens(int fd, const struct timespec times[2]) { return ::futimens(fd, times); }
ssize_t FileOps::Flistxattr(int fd, char* names, size_t size) {
  return ::flistxattr(fd, names, size);
}
ssize_t FileOps::Fgetxattr(int fd, const char* name, void* value, size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int FileOps::Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  return ::fsetxattr(fd, name, value, size, flags);
}
int FileOps::Fremovexattr(int fd, const char* name) { return ::fremovexattr(fd, name); }
int FileOps::SetLease(int fd, int type) { return ::fcntl(fd, F_SETLEASE, type); }
int FileOps::GetLease(int fd) { return ::fcntl(fd, F_GETLEASE); }
int FileOps::LeaseBreakSeconds() {
  FILE* setting = std::fopen("/proc/sys/fs/lease-break-time", "re");
  // An unreadable, malformed or negative setting answers 0, which FileLease::Take treats as no
  // write lease possible.
  if (setting == nullptr) return 0;
  int seconds = 0;
  if (std::fscanf(setting, "%d", &seconds) != 1 || seconds < 0) seconds = 0;
  std::fclose(setting);
  return seconds;
}
int64_t FileOps::LeaseClock() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
long FileOps::FileSystemMagic(int fd) {
  struct statfs about {};
  // -1 on failure, which callers take as an unknown file system.
  return ::fstatfs(fd, &about) == 0 ? static_cast<long>(about.f_type) : -1;
}
int FileOps::Reopen(int fd, const std::string& path, int flags) {
  // For fd 7 this opens "/proc/self/fd/7", which reaches the file even after it has been renamed
  // or unlinked.
  const int again = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), flags | O_CLOEXEC);
  // An open descriptor is always listed there, where /proc is mounted.
  if (again >= 0 || errno != ENOENT || path.empty()) return again;
  // O_NOFOLLOW refuses a path whose final name is a symbolic link, so the open cannot land on the
  // link's target.
  const int by_path = Open(path.c_str(), flags | O_NOFOLLOW);
  if (by_path < 0) return -1;
  struct statx was {};
  struct statx is {};
  constexpr unsigned kWhich = STATX_INO;
  if (Statx(fd, "", AT_EMPTY_PATH, kWhich, &was) != 0 ||
      Statx(by_path, "", AT_EMPTY_PATH, kWhich, &is) != 0) {
    // Saved because Close may overwrite errno.
    const int error = errno;
    Close(by_path);
    errno = error;
    return -1;
  }
  // Same inode and same device (major and minor) prove the path still names the open file.
  if (was.stx_ino != is.stx_ino || was.stx_dev_major != is.stx_dev_major ||
      was.stx_dev_minor != is.stx_dev_minor) {
    Close(by_path);
    errno = ESTALE;
    return -1;
  }
  return by_path;
}
int FileOps::RenameNoReplace(const char* from, const char* to) {
  if (Rename(from, to, RENAME_NOREPLACE) == 0) return 0;
  // Any other failure, EEXIST included, is answered as it stands, with errno from the rename.
  if (!NoRenameFlagsHere(errno)) return -1;
  // link refuses a taken name as well; a folder or a link cannot be moved so.
  if (Link(from, to) != 0) return -1;
  Unlink(from);
  return 0;
}

bool NoOwnersOrModesHere(int error) { return error == ENOSYS || error == EOPNOTSUPP; }

bool NoRenameFlagsHere(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

FileOps& Ops() { return *g_ops; }
// Decided by pointer identity with the one system instance.
bool SystemOpsInUse() { return g_ops == &g_system_ops; }

ScopedFileOps::ScopedFileOps(FileOps& ops) : previous_(g_ops) { g_ops = &ops; }
ScopedFileOps::~ScopedFileOps() { g_ops = previous_; }

void MakeBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // A failed F_GETFL leaves the flags untouched.
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool WriteAll(int fd, const void* buffer, size_t size) {
  auto bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    // A short write advances past the bytes written and asks for the rest; EINTR retries the same
    // bytes.
    const ssize_t n = Ops().Write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string Reason(int error) {
  char buffer[256];
  // The GNU form answers a pointer that may or may not be the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  // Anything other than a null pointer is used as the text, whether it points into the buffer or
  // elsewhere.
  return text != nullptr ? text : "Unknown error";
}

}  // namespace tenvik::platform
