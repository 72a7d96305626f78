/*
 * Reads a whole regular file: it checks the kind, opens the file non-blocking, and gathers every
 * block into a local string. That string is swapped into content only on full success, so content
 * is left as it was on any failure.
 */
#include "platform/whole_file.h"

#include <cerrno>

#include "platform/file_status.h"

namespace tenvik::platform {

namespace {

int ErrorForKind(EntryKind kind) {
  switch (kind) {
    case EntryKind::Missing: return ENOENT;
    case EntryKind::Folder: return EISDIR;
    default: return EINVAL;
  }
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& content) {
  const EntryKind kind = KindOf(path.c_str());
  if (kind != EntryKind::Regular) {
    errno = ErrorForKind(kind);
    return false;
  }
  FileOps& ops = Ops();
  // O_NONBLOCK covers a FIFO put in the file's place after the check.
  const int fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  std::string data;
  const bool read_all = ReadBlocks(fd, [&](std::string_view bytes) {
    data.append(bytes);
    return true;
  });
  if (!read_all) {
    // Close may change errno, so the read's reason is kept and put back.
    const int saved = errno;
    ops.Close(fd);
    errno = saved;
    return false;
  }
  if (ops.Close(fd) != 0) return false;
  content.swap(data);
  return true;
}

}  // namespace tenvik::platform
