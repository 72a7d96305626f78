/*
 * Reads a file into a string through the file-operations layer in 64 KiB blocks, retrying reads
 * cut short by a signal. The string holds nothing after any failure.
 */
#include "list_tools/whole_file.h"

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik {

int64_t ReadWholeFile(const char* path, std::string& content) {
  // Cleared first, so a failed open also leaves the string empty.
  content.clear();
  platform::FileOps& ops = platform::Ops();
  const int fd = ops.Open(path, O_RDONLY);
  if (fd < 0) return -1;
  char block[65536];
  for (;;) {
    const ssize_t n = ops.Read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      // An interrupted read is retried, not treated as a failure.
      if (errno == EINTR) continue;
      ops.Close(fd);
      content.clear();
      return -1;
    }
    content.append(block, static_cast<size_t>(n));
  }
  ops.Close(fd);
  return static_cast<int64_t>(content.size());
}

}  // namespace tenvik
