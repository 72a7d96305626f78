#include "writers/in_place/earlier_bytes.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"
#include "writers/file_copy.h"
#include "writers/in_place/file_region.h"

namespace tenvik::writers {

EarlierBytes::~EarlierBytes() {
  if (fd_ >= 0) CloseQuietly(fd_);
  if (front_fd_ >= 0) CloseQuietly(front_fd_);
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
  if (front_.empty() || at >= front_length_) return ReadFrom(path_, fd_, at, length, out);
  const auto in_front = static_cast<size_t>(std::min<uint64_t>(length, front_length_ - at));
  if (!ReadFrom(front_, front_fd_, at, in_front, out)) return false;
  if (out.size() < in_front || in_front == length) return true;
  if (!ReadFrom(path_, fd_, front_length_, length - in_front, part_)) return false;
  out += part_;
  return true;
}

bool EarlierBytes::ReadFrom(const std::string& path, int& fd, uint64_t at, size_t length,
                            std::string& out) {
  if (fd < 0) {
    fd = platform::Ops().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
  }
  return ReadRegion(fd, at, length, out);
}

}  // namespace tenvik::writers
