#include "writers/in_place/earlier_bytes.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/file_ops.h"
#include "writers/file_copy.h"
#include "writers/in_place/file_region.h"

namespace tenvik::writers {

EarlierBytes::~EarlierBytes() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

bool EarlierBytes::Read(uint64_t at, size_t length, std::string& out) {
  std::string_view view;
  if (!View(at, length, view)) return false;
  out.assign(view);
  return true;
}

bool EarlierBytes::View(uint64_t at, size_t length, std::string_view& out) {
  if (!ViewAtMost(at, length, out)) return false;
  if (out.size() == length) return true;
  errno = EIO;
  return false;
}

bool EarlierBytes::ViewAtMost(uint64_t at, size_t length, std::string_view& out) {
  if (in_memory_) {
    out = at < bytes_.size() ? bytes_.substr(at, length) : std::string_view();
    return true;
  }
  if (fd_ < 0) {
    fd_ = platform::Ops().Open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
  }
  if (block_size_ < length) {
    block_.reset(new char[length]);
    block_size_ = length;
  }
  size_t got = 0;
  if (!ReadRegionInto(fd_, at, length, block_.get(), got)) return false;
  out = std::string_view(block_.get(), got);
  return true;
}

}  // namespace tenvik::writers
