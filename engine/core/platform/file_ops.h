#pragma once
// Every system call that reads or changes the files the engine works on goes
// through this interface, so tests can make a chosen call fail (tests run as
// root, where permissions refuse nothing). Each call answers like the system
// call it stands for and sets errno on failure. The error log alone writes
// its file directly (bridge/error_log.cpp), so that a failure made here is
// still recorded.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tenvik::platform {

class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int Open(const char* path, int flags, mode_t mode = 0);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* buffer, size_t size);
  // At `at`, the descriptor's offset left as it is.
  virtual ssize_t Pread(int fd, void* buffer, size_t size, off_t at);
  virtual ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t at);
  // Written at the file's end, wherever that is when the write lands (as
  // through O_APPEND, without changing the descriptor's flags); `end` is
  // where the bytes written end.
  virtual ssize_t WriteAtTheEnd(int fd, const void* buffer, size_t size, off_t& end);
  // lseek SEEK_DATA: the first byte of data at `at` or after (-1 with
  // ENXIO when there is none). On a local file system it takes the file's
  // lock, which a truncation holds until the new size is set: it waits for
  // a truncation under way.
  virtual off_t SeekData(int fd, off_t at);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  // `flags` as renameat2 takes them (RENAME_EXCHANGE, RENAME_NOREPLACE);
  // a file system without them answers EINVAL.
  virtual int Rename(const char* from, const char* to, unsigned int flags = 0);
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Mkdir(const char* path, mode_t mode);
  virtual int Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out);
  virtual DIR* OpenDir(const char* path);
  virtual struct dirent* ReadDir(DIR* dir);
  virtual int CloseDir(DIR* dir);
  virtual ssize_t Readlink(const char* path, char* buffer, size_t size);
  virtual int Ftruncate(int fd, off_t length);
  // Sets the access and modification times (UTIME_OMIT keeps one).
  virtual int Futimens(int fd, const struct timespec times[2]);
  virtual ssize_t Flistxattr(int fd, char* names, size_t size);
  virtual ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size);
  virtual int Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);
  virtual int Fremovexattr(int fd, const char* name);
  // fcntl F_SETLEASE (F_RDLCK, F_WRLCK, F_UNLCK) and F_GETLEASE, and how
  // long the system lets a lease keep a waiting program out (seconds; 0
  // when it cannot be read); see platform/file_lease.h, the one user.
  virtual int SetLease(int fd, int type);
  virtual int GetLease(int fd);
  virtual int LeaseBreakSeconds();
  // The clock a lease's break time runs on, in nanoseconds: since boot,
  // time suspended included, so that a held write never seems shorter than
  // it was.
  virtual int64_t LeaseClock();
  // The type of the file system `fd` is on (statfs's f_type), or -1.
  virtual long FileSystemMagic(int fd);
  // The file `fd` is open on, opened again with `flags`: through
  // /proc/self/fd, the same file even when no name reaches it any more.
  // Where there is no /proc (a mount namespace without it), through `path`
  // (the file's own, not a link), proved to be the same file by its device
  // and inode: ESTALE when the path names another file now (that open
  // and query go through Open and Statx, so a test's operations see them).
  virtual int Reopen(int fd, const std::string& path, int flags);
  // A rename that never replaces what stands at `to` (EEXIST instead).
  // Where the file system has no such rename, a regular file is linked
  // under the new name and its old name removed; anything else is refused.
  // Built on Rename and Link, so a test's operations see those.
  int RenameNoReplace(const char* from, const char* to);
};

// The file system keeps no owners or no permission bits (a FAT or FUSE
// mount): changing them is not supported there, and not needed either.
bool NoOwnersOrModesHere(int error);

// The file system takes no flags for a rename (no swapping, no refusing to replace).
bool NoRenameFlagsHere(int error);

// The operations in use: the system's, unless a test installed its own.
FileOps& Ops();
// False while a test's operations are installed: they count calls in order.
bool SystemOpsInUse();

// Installs `ops` until the returned guard is destroyed (tests only).
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

// Clears O_NONBLOCK from an open descriptor: a FIFO opened without waiting
// for a reader then writes as usual. Best effort: nothing is answered.
void MakeBlocking(int fd);

// Writes all of `size` bytes, retrying short writes and EINTR; false on failure.
bool WriteAll(int fd, const void* buffer, size_t size);

// The system's reason for an errno value, as one line of text.
std::string Reason(int error);

}  // namespace tenvik::platform
