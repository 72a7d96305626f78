#pragma once
// Where a load can hand a file's bytes piece by piece instead of keeping the
// whole content: a run that only counts matches reads a large file through a
// small window that stays in the cache, in place of a buffer the size of the
// file.
#include <cstddef>
#include <cstdint>
#include <span>

namespace tenvik {

class ContentStream {
 public:
  virtual ~ContentStream() = default;
  // True when the file of `size` bytes (not empty) is to come through this
  // stream; false loads it whole.
  virtual bool Begin(uint64_t size) = 0;
  // Where the next bytes of the file are read to: never empty.
  virtual std::span<char> Room() = 0;
  // The first `bytes` bytes of Room() now hold the next bytes of the file.
  virtual void Filled(size_t bytes) = 0;
  // True when the load is to note the first control byte, for the plain-text check.
  virtual bool ChecksText() const = 0;
};

}  // namespace tenvik
