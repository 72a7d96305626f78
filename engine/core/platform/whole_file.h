#pragma once
// Reading an open file block by block, and a whole small file (a list, an
// operator file) into memory.
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace tenvik::platform {

inline constexpr size_t kReadBlock = 1 << 16;

// Calls `take` with each block read from `fd` until the end; false on a
// failed read (errno set) or when `take` answers false.
template <class Take>
bool ReadBlocks(int fd, Take take) {
  std::string block(kReadBlock, '\0');
  for (;;) {
    const ssize_t n = Ops().Read(fd, block.data(), block.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!take(std::string_view(block.data(), static_cast<size_t>(n)))) return false;
  }
}

// Reads the whole regular file through the file-operations layer. A FIFO,
// socket or device is never opened (it could block or never end): false,
// with errno set, for those, a missing file, and any failed read or close.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace tenvik::platform
