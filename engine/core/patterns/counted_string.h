#pragma once
// A counted text, and the tokenizer step the engine's text work uses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/item.h"

namespace tenvik::patterns {

// Every operation answers 1, or -1 when refused (the text is then empty).
class CountedString : public Item {
 public:
  int32_t Set(const char* text);
  int32_t SetN(const char* start, size_t n);
  // The bytes from `from` up to `to` (exclusive; 0 = the end).
  int32_t Substring(std::string_view text, size_t from, size_t to);
  // The n bytes without the bytes of code 32 and below at both ends.
  int32_t Trim(const char* start, size_t n);
  // 1 equal, 0 not, -1 when either text is absent.
  int32_t Equals(const char* text, bool case_sensitive) const;
  int32_t EqualsN(const char* text, size_t n, bool case_sensitive) const;

  const std::string& text() const { return text_; }
  size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  int32_t Refuse() {
    text_.clear();
    return -1;
  }
  std::string text_;
};

// The bytes of `text` without those of code 32 and below at both ends.
std::string_view TrimBlanks(std::string_view text);

// The segment from `cursor` up to the next `separator` (exact comparison);
// the cursor moves past it, or becomes npos when there is none (the segment
// then runs to `end`). -1 when the cursor is npos or at or past `end`.
int32_t NextToken(std::string_view text, size_t& cursor, size_t end, std::string_view separator,
                  size_t& segment_start, size_t& segment_length);

}  // namespace tenvik::patterns
