#include "drivers/list_file_reader.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/file_ops.h"
#include "platform/file_status.h"

namespace tenvik::drivers {

namespace {
constexpr size_t kChunk = 64 * 1024;
}

ListFileReader::~ListFileReader() { Close(); }

bool ListFileReader::Open(const char* name) {
  Close();
  if (name == nullptr || *name == '\0') return false;
  // A FIFO would block the run before its first poll, a device could never
  // end: only a regular file is opened.
  if (platform::KindOf(name) != platform::EntryKind::Regular) {
    errno = EINVAL;
    return false;
  }
  // Non-blocking and checked again once open: a FIFO put in its place
  // meanwhile is still refused.
  const int fd = platform::Ops().Open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  platform::FileStatus status;
  if (!platform::StatOpenFile(fd, status) || !status.IsRegular()) {
    platform::Ops().Close(fd);
    errno = EINVAL;
    return false;
  }
  fd_ = fd;
  buffer_.clear();
  start_ = 0;
  at_end_ = failed_ = false;
  return true;
}

void ListFileReader::Close() {
  if (fd_ >= 0) platform::Ops().Close(fd_);
  fd_ = -1;
}

bool ListFileReader::Fill() {
  if (at_end_ || fd_ < 0) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  const size_t old_size = buffer_.size();
  buffer_.resize(old_size + kChunk);
  ssize_t n;
  do {
    n = platform::Ops().Read(fd_, buffer_.data() + old_size, kChunk);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    buffer_.resize(old_size);
    at_end_ = true;
    failed_ = n < 0;
    return false;
  }
  buffer_.resize(old_size + static_cast<size_t>(n));
  return true;
}

bool ListFileReader::Next(std::string& path) {
  for (;;) {
    const size_t available = buffer_.size() - start_;
    const char* begin = buffer_.data() + start_;
    const void* lf = std::memchr(begin, '\n', std::min(available, kMaxLine));
    size_t taken;
    size_t length;
    if (lf != nullptr) {
      length = static_cast<size_t>(static_cast<const char*>(lf) - begin);
      taken = length + 1;
      if (length > 0 && begin[length - 1] == '\r') --length;
    } else if (available >= kMaxLine || (at_end_ && available > 0)) {
      length = taken = std::min(available, kMaxLine);
    } else if (Fill() || buffer_.size() > start_) {
      continue;  // more was read, or the last line is left, without a line end
    } else {
      return false;
    }
    path.assign(begin, length);
    start_ += taken;
    if (!path.empty()) return true;
  }
}

}  // namespace tenvik::drivers
