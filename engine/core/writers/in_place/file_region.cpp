#include "writers/in_place/file_region.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::writers {

bool ReadRegion(int fd, uint64_t at, size_t length, std::string& out) {
  out.resize(length);
  size_t got = 0;
  while (got < length) {
    const ssize_t n = platform::Ops().Pread(fd, out.data() + got, length - got,
                                            static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return true;
}

bool WriteRegion(int fd, uint64_t at, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = platform::Ops().Pwrite(fd, bytes.data() + done, bytes.size() - done,
                                             static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tenvik::writers
