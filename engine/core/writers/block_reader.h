#pragma once
// A regular file read block by block, so that files can be compared in
// step without holding them in memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tenvik::writers {

class BlockReader {
 public:
  // A final symbolic link is followed only when `follow_link`.
  explicit BlockReader(const std::string& path, bool follow_link = false);
  // The file open as `fd`, read from its start through that descriptor (a
  // second open of the file would break a lease held on it); left open.
  explicit BlockReader(int fd);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // False when the file could not be opened or is not a regular file.
  bool ok() const { return ok_; }
  uint64_t size() const { return size_; }
  // The next block (shorter at the end, empty past it); false on a failed read.
  bool Next(std::string_view& bytes);

 private:
  // Opened on a path or seeked to the start; the size read and, where the
  // cache may be stale, the cached pages dropped.
  void Start();

  int fd_ = -1;
  bool owned_ = true;
  std::vector<char> block_;
  bool ok_ = false;
  uint64_t size_ = 0;
};

// True when both files (links followed) can be read and hold the same bytes.
bool SameContent(const std::string& a, const std::string& b);

}  // namespace tenvik::writers
