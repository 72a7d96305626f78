/*
 * Reads and writes a stretch at a fixed offset with pread and pwrite, repeating calls until the
 * stretch is done, retrying interrupted ones and leaving the descriptor's offset where it was.
 */
#include "writers/in_place/file_region.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::writers {

bool ReadRegionInto(int fd, uint64_t at, size_t length, char* into, size_t& got) {
  got = 0;
  while (got < length) {
    const ssize_t n =
        platform::Ops().Pread(fd, into + got, length - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // End of file stops the loop; this is success with got below length.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool ReadRegion(int fd, uint64_t at, size_t length, std::string& out) {
  out.resize(length);
  size_t got = 0;
  const bool read = ReadRegionInto(fd, at, length, out.data(), got);
  // Shrinks `out` to what was read, on failure too.
  out.resize(got);
  return read;
}

bool WriteRegion(int fd, uint64_t at, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = platform::Ops().Pwrite(fd, bytes.data() + done, bytes.size() - done,
                                             static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write that takes nothing would loop forever; it counts as EIO.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tenvik::writers
