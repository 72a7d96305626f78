#include "writers/in_place/file_region.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::writers {

namespace {

bool SeekTo(int fd, uint64_t at) {
  return ::lseek(fd, static_cast<off_t>(at), SEEK_SET) == static_cast<off_t>(at);
}

}  // namespace

bool ReadRegion(int fd, uint64_t at, size_t length, std::string& out) {
  out.resize(length);
  if (!SeekTo(fd, at)) return false;
  size_t got = 0;
  while (got < length) {
    const ssize_t n = platform::Ops().Read(fd, out.data() + got, length - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

bool WriteRegion(int fd, uint64_t at, std::string_view bytes) {
  return SeekTo(fd, at) && platform::WriteAll(fd, bytes.data(), bytes.size());
}

}  // namespace tenvik::writers
