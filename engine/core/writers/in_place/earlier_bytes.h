#pragma once
// What a file held before it is rewritten in place, read by offset: each
// region the rewrite writes over must still hold these bytes right before
// it does, where no lease keeps other programs out, and a put-back writes
// them again. Held in memory by the caller, or read from a copy of the file,
// or from two: what a write a crash stopped left holds the new content up
// to a point and the earlier after it.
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
  // The first `front_length` bytes from the copy at `front`, the rest from
  // the copy at `path`; each opened at its first read.
  EarlierBytes(std::string front, uint64_t front_length, std::string path)
      : path_(std::move(path)), front_(std::move(front)), front_length_(front_length) {}
  ~EarlierBytes();
  EarlierBytes(const EarlierBytes&) = delete;
  EarlierBytes& operator=(const EarlierBytes&) = delete;

  // The `length` bytes from `at`; false with errno set when the copy
  // cannot be read, EIO when it holds fewer (less than the file did).
  bool Read(uint64_t at, size_t length, std::string& out);
  // The same as a view, valid until the next call: of the caller's bytes,
  // or of a block read from the copies (no copy made of either).
  bool View(uint64_t at, size_t length, std::string_view& out);

 private:
  // As many of them as there are.
  bool ViewAtMost(uint64_t at, size_t length, std::string_view& out);
  // As many as the copy at `path` holds from `at` into `into`, opened once
  // into `fd`.
  static bool ReadFrom(const std::string& path, int& fd, uint64_t at, size_t length, char* into,
                       size_t& got);

  std::string_view bytes_;
  bool in_memory_ = false;
  std::string path_;
  int fd_ = -1;
  std::string front_;  // "" where one copy holds all of it
  uint64_t front_length_ = 0;
  int front_fd_ = -1;
  std::unique_ptr<char[]> block_;  // what was read from the copies, left uninitialised
  size_t block_size_ = 0;
};

}  // namespace tenvik::writers
