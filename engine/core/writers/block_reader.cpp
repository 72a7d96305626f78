/*
 * Reads a regular file in blocks of platform::kReadBlock bytes into one reused buffer, so two
 * files can be stepped through together. Both constructors end in Start, which requires a regular
 * file, records its size and asks for fresh reads. SameContent opens both paths with links
 * followed and rejects a size mismatch at once. It then compares the files block by block until
 * they end.
 */
#include "writers/block_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/fresh_reads.h"
#include "platform/whole_file.h"
#include "writers/file_copy.h"

namespace tenvik::writers {

// O_NONBLOCK keeps the open from waiting on a FIFO, which Start then rejects as not regular.
BlockReader::BlockReader(const std::string& path, bool follow_link)
    : fd_(platform::Ops().Open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC |
                                                 (follow_link ? 0 : O_NOFOLLOW))),
      block_(platform::kReadBlock) {
  Start();
}

// owned_ is false, so the destructor leaves the borrowed descriptor open. If the rewind fails, ok_
// becomes false.
BlockReader::BlockReader(int fd) : fd_(fd), owned_(false), block_(platform::kReadBlock) {
  Start();
  ok_ = ok_ && ::lseek(fd_, 0, SEEK_SET) == 0;
}

void BlockReader::Start() {
  platform::FileStatus status;
  ok_ = fd_ >= 0 && platform::StatOpenFile(fd_, status) && status.IsRegular();
  size_ = status.size;
  // What is compared is the file as it is, not as this system cached it.
  if (ok_) platform::ReadFreshlyFrom(fd_);
}

BlockReader::~BlockReader() {
  if (owned_ && fd_ >= 0) CloseQuietly(fd_);
}

bool BlockReader::Next(std::string_view& bytes) {
  size_t filled = 0;
  // Reads are repeated until the block is full or the file ends. This keeps both readers' blocks
  // at the same offsets, which SameContent's block-by-block compare relies on.
  while (filled < block_.size()) {
    const ssize_t n = platform::Ops().Read(fd_, block_.data() + filled, block_.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  bytes = std::string_view(block_.data(), filled);
  return true;
}

bool SameContent(const std::string& a, const std::string& b) {
  BlockReader first(a, true);
  BlockReader second(b, true);
  if (!first.ok() || !second.ok() || first.size() != second.size()) return false;
  for (;;) {
    std::string_view one, other;
    if (!first.Next(one) || !second.Next(other) || one != other) return false;
    // The blocks are equal here, so when one is empty both files ended together.
    if (one.empty()) return true;
  }
}

}  // namespace tenvik::writers
