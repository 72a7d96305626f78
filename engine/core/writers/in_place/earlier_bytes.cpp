/*
 * Gives the bytes a file held before its rewrite, by offset. They come from the caller's memory,
 * or from one or two copies opened read-only on first use and kept open until destruction. Reads
 * land in one reused block, so each view lasts only until the next call.
 */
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
  std::string_view view;
  if (!View(at, length, view)) return false;
  out.assign(view);
  return true;
}

bool EarlierBytes::View(uint64_t at, size_t length, std::string_view& out) {
  if (!ViewAtMost(at, length, out)) return false;
  // A shorter answer means the copy ended first; that is reported as EIO, not as a short read.
  if (out.size() == length) return true;
  errno = EIO;
  return false;
}

bool EarlierBytes::ViewAtMost(uint64_t at, size_t length, std::string_view& out) {
  if (in_memory_) {
    // An offset at or past the end gives an empty view, which View turns into EIO when bytes were
    // asked for; substr clamps a length that runs past the end.
    out = at < bytes_.size() ? bytes_.substr(at, length) : std::string_view();
    return true;
  }
  // The block only ever grows, so a read no longer than an earlier one allocates nothing.
  if (block_size_ < length) {
    block_.reset(new char[length]);
    block_size_ = length;
  }
  size_t got = 0;
  if (front_.empty() || at >= front_length_) {
    if (!ReadFrom(path_, fd_, at, length, block_.get(), got)) return false;
  } else {
    // The front copy gives what lies before front_length_: front_length_ 100, at 90 and length 20
    // read 10 bytes from the front, then 10 from the main copy at offset 100.
    const auto in_front = static_cast<size_t>(std::min<uint64_t>(length, front_length_ - at));
    if (!ReadFrom(front_, front_fd_, at, in_front, block_.get(), got)) return false;
    // The main copy is read only when the front gave all it was asked for; a short front read
    // leaves got short.
    if (got == in_front && in_front < length) {
      size_t after = 0;
      if (!ReadFrom(path_, fd_, front_length_, length - in_front, block_.get() + in_front, after))
        return false;
      got += after;
    }
  }
  out = std::string_view(block_.get(), got);
  return true;
}

bool EarlierBytes::ReadFrom(const std::string& path, int& fd, uint64_t at, size_t length,
                            char* into, size_t& got) {
  if (fd < 0) {
    // A link put at the copy's path is refused rather than followed.
    fd = platform::Ops().Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
  }
  return ReadRegionInto(fd, at, length, into, got);
}

}  // namespace tenvik::writers
