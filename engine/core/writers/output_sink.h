#pragma once
// Collects the new content of a file in stretches and writes it in large
// blocks; the first failed write is kept and every later stretch refused.
// Asked to, it takes the digest of what it writes, block by block as it
// goes out (the blocks are in the cache then).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "writers/content_digest.h"

namespace tenvik::writers {

// Where a sink's blocks go instead of straight to a descriptor: false
// (with errno set) stops the content there, as a failed write does.
class BlockWriter {
 public:
  virtual ~BlockWriter() = default;
  virtual bool WriteBlock(std::string_view bytes) = 0;
};

class OutputSink {
 public:
  explicit OutputSink(int fd) : fd_(fd) {}
  explicit OutputSink(BlockWriter& writer) : writer_(&writer) {}
  // False once a write has failed.
  bool Put(std::string_view bytes);
  bool Flush();
  // Marks the content as failed (a source that could not be read).
  void Fail(int error) { error_ = error != 0 ? error : 5 /* EIO */; }
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  uint64_t total() const { return total_; }
  // From now on every byte written counts in the digest.
  void KeepDigest() { digest_.emplace(); }
  // The digest of what was written; empty unless kept.
  std::optional<ContentDigest> digest() const {
    return digest_ ? std::optional(digest_->Finish()) : std::nullopt;
  }

 private:
  bool Write(std::string_view bytes);

  static constexpr size_t kBlock = 1 << 16;
  int fd_ = -1;
  BlockWriter* writer_ = nullptr;
  int error_ = 0;
  uint64_t total_ = 0;
  std::string pending_;
  std::optional<DigestBuilder> digest_;
};

}  // namespace tenvik::writers
