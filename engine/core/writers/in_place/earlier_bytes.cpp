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
  if (!ReadAtMost(at, length, out)) return false;
  if (out.size() == length) return true;
  errno = EIO;
  return false;
}

bool EarlierBytes::ReadAtMost(uint64_t at, size_t length, std::string& out) {
  if (in_memory_) {
    out.clear();
    if (at < bytes_.size()) out.assign(bytes_.substr(at, length));
    return true;
  }
  if (fd_ < 0) {
    fd_ = platform::Ops().Open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) return false;
  }
  return ReadRegion(fd_, at, length, out);
}

}  // namespace tenvik::writers
