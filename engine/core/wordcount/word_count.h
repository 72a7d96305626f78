#pragma once
// A file's size, words and lines for the file statistics window.
//
// A word is a maximal run of bytes 33-255 other than 127; a line is counted
// at each LF, so a CR LF counts once and files written on Linux count right.
#include <cstdint>
#include <string_view>

namespace tenvik {

class WordCounter {
 public:
  void Feed(std::string_view bytes);
  int64_t words() const { return words_; }
  int64_t lines() const { return lines_; }

 private:
  bool in_word_ = false;
  int64_t words_ = 0;
  int64_t lines_ = 0;
};

struct WordCounts {
  int32_t size = 0;
  int32_t words = 0;  // -1 when the count was interrupted
  int32_t lines = 0;  // -1 when the count was interrupted
};

// Counts the file `path` in one pass, polling for a Cancel between blocks.
// 1, or -1 with a record under `routine` when the file cannot be read or is
// too large for 32-bit counts.
int32_t CountFile(const char* path, WordCounts& counts, const char* routine);

}  // namespace tenvik
