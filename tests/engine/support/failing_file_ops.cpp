#include "support/failing_file_ops.h"

#include <unistd.h>

namespace tenvik::testing {

bool FailingFileOps::Fails(Call call) {
  std::lock_guard lock(mutex_);
  const int k = static_cast<int>(call);
  ++seen_[k];
  if (k == die_call_ && seen_[k] == die_at_) ::_exit(0);
  if (fail_at_[k] != 0 && seen_[k] == fail_at_[k]) {
    errno = errors_[k];
    return true;
  }
  return false;
}

bool FailingFileOps::Refused(const char* path) const {
  return !refused_part_.empty() && path != nullptr &&
         std::string(path).find(refused_part_) != std::string::npos;
}

int FailingFileOps::Open(const char* path, int flags, mode_t mode) {
  if (Fails(Call::Open)) return -1;
  if (Refused(path)) {
    errno = refused_error_;
    return -1;
  }
  const int fd = FileOps::Open(path, flags, mode);
  std::lock_guard lock(mutex_);
  if (fd >= 0) open_paths_[fd] = path;
  return fd;
}

std::string FailingFileOps::PathOf(int fd) const {
  std::lock_guard lock(mutex_);
  const auto opened = open_paths_.find(fd);
  return opened != open_paths_.end() ? opened->second : std::string();
}

ssize_t FailingFileOps::Read(int fd, void* buffer, size_t size) {
  if (Fails(Call::Read)) return -1;
  const std::string path = PathOf(fd);
  if (!failing_read_part_.empty() && path.find(failing_read_part_) != std::string::npos) {
    errno = failing_read_error_;
    return -1;
  }
  bool shrinks = false;
  {
    std::lock_guard lock(mutex_);
    shrinks = !shrinking_part_.empty() && path.find(shrinking_part_) != std::string::npos;
    if (shrinks) shrinking_part_.clear();
  }
  if (!shrinks || size < 2) return FileOps::Read(fd, buffer, size);
  const ssize_t n = FileOps::Read(fd, buffer, size / 2);
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (n < 0 || end < 0 || ::truncate(path.c_str(), end) != 0) return -1;
  return n;
}
ssize_t FailingFileOps::Write(int fd, const void* buffer, size_t size) {
  if (Fails(Call::Write)) return -1;
  {
    std::lock_guard lock(mutex_);
    if (seen_[static_cast<int>(Call::Write)] == short_write_at_ && size > 1) size /= 2;
  }
  return FileOps::Write(fd, buffer, size);
}
int FailingFileOps::Fsync(int fd) {
  if (Fails(Call::Fsync)) return -1;
  std::string path;
  {
    std::lock_guard lock(mutex_);
    const auto opened = open_paths_.find(fd);
    path = opened != open_paths_.end() ? opened->second : "?";
    if (!fsync_failing_path_.empty() && path == fsync_failing_path_ && --fsync_failing_nth_ == 0) {
      fsync_failing_path_.clear();
      errno = fsync_failing_error_;
      return -1;
    }
  }
  const int result = FileOps::Fsync(fd);
  std::lock_guard lock(mutex_);
  if (result == 0) journal_.push_back("fsync " + path);
  return result;
}
int FailingFileOps::Close(int fd) {
  {
    std::lock_guard lock(mutex_);
    open_paths_.erase(fd);
  }
  // The descriptor is closed even when the call reports a failure, as on Linux.
  const bool fail = Fails(Call::Close);
  const int result = FileOps::Close(fd);
  return fail ? -1 : result;
}
int FailingFileOps::Rename(const char* from, const char* to) {
  if (Fails(Call::Rename)) return -1;
  const int result = FileOps::Rename(from, to);
  std::lock_guard lock(mutex_);
  if (result == 0) {
    journal_.push_back(std::string("rename ") + to);
    renamed_from_[to] = from;
  }
  return result;
}
int FailingFileOps::RenameNoReplace(const char* from, const char* to) {
  if (Fails(Call::Rename)) return -1;
  const int result = FileOps::RenameNoReplace(from, to);
  std::lock_guard lock(mutex_);
  if (result == 0) {
    journal_.push_back(std::string("rename ") + to);
    renamed_from_[to] = from;
  }
  return result;
}
int FailingFileOps::Unlink(const char* path) {
  return Fails(Call::Unlink) ? -1 : FileOps::Unlink(path);
}
int FailingFileOps::Mkdir(const char* path, mode_t mode) {
  return Fails(Call::Mkdir) ? -1 : FileOps::Mkdir(path, mode);
}
int FailingFileOps::Statx(int dirfd, const char* path, int flags, unsigned int mask,
                          struct statx* out) {
  return Fails(Call::Statx) ? -1 : FileOps::Statx(dirfd, path, flags, mask, out);
}
DIR* FailingFileOps::OpenDir(const char* path) {
  if (Fails(Call::OpenDir)) return nullptr;
  if (Refused(path)) {
    errno = refused_error_;
    return nullptr;
  }
  return FileOps::OpenDir(path);
}

int FailingFileOps::Fchown(int fd, uid_t owner, gid_t group) {
  return Fails(Call::Fchown) ? -1 : FileOps::Fchown(fd, owner, group);
}
int FailingFileOps::Ftruncate(int fd, off_t length) {
  return Fails(Call::Ftruncate) ? -1 : FileOps::Ftruncate(fd, length);
}
ssize_t FailingFileOps::Flistxattr(int fd, char* names, size_t size) {
  return Fails(Call::Flistxattr) ? -1 : FileOps::Flistxattr(fd, names, size);
}
ssize_t FailingFileOps::Fgetxattr(int fd, const char* name, void* value, size_t size) {
  return Fails(Call::Fgetxattr) ? -1 : FileOps::Fgetxattr(fd, name, value, size);
}
int FailingFileOps::Fsetxattr(int fd, const char* name, const void* value, size_t size,
                              int flags) {
  return Fails(Call::Fsetxattr) ? -1 : FileOps::Fsetxattr(fd, name, value, size, flags);
}
int FailingFileOps::Fremovexattr(int fd, const char* name) {
  return Fails(Call::Fremovexattr) ? -1 : FileOps::Fremovexattr(fd, name);
}

}  // namespace tenvik::testing
