/*
 * Flushes the folder holding a path so that a rename into it survives a crash, and after a rename
 * records a failed flush instead of returning it.
 */
#include "writers/folder_sync.h"

#include <fcntl.h>

#include <cerrno>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"

namespace tenvik::writers {

bool SyncFolderOf(const std::string& path) {
  platform::FileOps& ops = platform::Ops();
  const int fd = ops.Open(platform::FolderToOpen(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  // EINVAL: the file system offers no flush of a folder.
  const bool flushed = ops.Fsync(fd) == 0 || errno == EINVAL;
  // errno is taken before Close, so the caller reads the open's or the flush's reason and not the
  // close's.
  const int error = errno;
  ops.Close(fd);  // opened for reading only: its close loses nothing
  errno = error;
  return flushed;
}

std::string FolderNotFlushed(const std::string& named) {
  // Must be called while errno still holds the flush's reason, as SyncFolderOf leaves it.
  return named + " was written, but its folder could not be flushed: " + platform::Reason(errno) +
         "; a crash may still bring back its old content";
}

void SyncFolderAfterRename(const std::string& path, const std::string& named, const char* routine) {
  if (SyncFolderOf(path)) return;
  LogErrorNoThrow(FolderNotFlushed(named).c_str(), kFlushingFolder, routine);
}

}  // namespace tenvik::writers
