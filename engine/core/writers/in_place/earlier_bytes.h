#pragma once
// What a file held before it is rewritten in place, read by offset: each
// region the rewrite writes over must still hold these bytes right before
// it does, where no lease keeps other programs out, and a put-back writes
// them again. Held in memory by the caller, or read from a copy of the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tenvik::writers {

class EarlierBytes {
 public:
  // Bytes the caller keeps alive for as long as this is used.
  explicit EarlierBytes(std::string_view bytes) : bytes_(bytes), in_memory_(true) {}
  // The copy at `path`, opened at the first read.
  explicit EarlierBytes(std::string path) : path_(std::move(path)) {}
  ~EarlierBytes();
  EarlierBytes(const EarlierBytes&) = delete;
  EarlierBytes& operator=(const EarlierBytes&) = delete;

  // The `length` bytes from `at`; false with errno set when the copy
  // cannot be read, EIO when it holds fewer (less than the file did).
  bool Read(uint64_t at, size_t length, std::string& out);
  // The same as a view, valid until the next call: of the caller's bytes,
  // or of a block read from the copy (no copy made of either).
  bool View(uint64_t at, size_t length, std::string_view& out);

 private:
  // As many of them as there are.
  bool ViewAtMost(uint64_t at, size_t length, std::string_view& out);

  std::string_view bytes_;
  bool in_memory_ = false;
  std::string path_;
  int fd_ = -1;
  std::unique_ptr<char[]> block_;  // what was read from the copy, left uninitialised
  size_t block_size_ = 0;
};

}  // namespace tenvik::writers
