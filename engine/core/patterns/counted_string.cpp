/*
 * Fills a CountedString from whole, counted, sliced or trimmed text, and compares it with exact
 * equality or equality that ignores A-Z case. It also moves a cursor through segments that a
 * separator divides. Every setter clears the text and answers -1 when the result would be empty,
 * so an empty text right after a setter means that setter refused.
 */
#include "patterns/counted_string.h"

#include <cstring>

#include "text/ascii.h"

namespace tenvik::patterns {

namespace {

// Case-insensitive comparison folds only A-Z through kFold, and all other bytes must match
// exactly.
bool SameBytes(std::string_view a, std::string_view b, bool case_sensitive) {
  if (a.size() != b.size()) return false;
  if (case_sensitive) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (kFold[static_cast<uint8_t>(a[i])] != kFold[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  // Bytes 0..32 are dropped from both ends. The second loop stops at begin, so text that is all
  // blanks gives an empty view.
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

int32_t CountedString::Set(const char* text) {
  if (text == nullptr || text[0] == '\0') return Refuse();
  text_.assign(text);
  return 1;
}

int32_t CountedString::SetN(const char* start, size_t n) {
  if (start == nullptr || n == 0) return Refuse();
  text_.assign(start, n);
  return 1;
}

int32_t CountedString::Substring(std::string_view text, size_t from, size_t to) {
  // A `to` of 0 means the end of the text. For example, text "abcd" with from 1 and to 0 gives
  // "bcd".
  if (to == 0) to = text.size();
  // After the 0 rule, from == to is refused because it would give an empty result.
  if (text.empty() || from > text.size() || to < from || to > text.size() || to == from)
    return Refuse();
  text_.assign(text.substr(from, to - from));
  return 1;
}

int32_t CountedString::Trim(const char* start, size_t n) {
  if (start == nullptr) return Refuse();
  const std::string_view trimmed = TrimBlanks({start, n});
  if (trimmed.empty()) return Refuse();
  text_.assign(trimmed);
  return 1;
}

int32_t CountedString::Equals(const char* text, bool case_sensitive) const {
  // An empty own text counts as absent, so the answer is -1 rather than 0.
  if (text == nullptr || text_.empty()) return -1;
  return SameBytes(text_, text, case_sensitive) ? 1 : 0;
}

int32_t CountedString::EqualsN(const char* text, size_t n, bool case_sensitive) const {
  if (text == nullptr || text_.empty()) return -1;
  // Only the first n bytes of each side take part, and strnlen stops at a NUL. For example, own
  // text "abcdef" and text "abcxyz" with n 3 gives 1.
  const std::string_view mine = std::string_view(text_).substr(0, n);
  const std::string_view theirs(text, strnlen(text, n));
  return SameBytes(mine, theirs, case_sensitive) ? 1 : 0;
}

int32_t NextToken(std::string_view text, size_t& cursor, size_t end, std::string_view separator,
                  size_t& segment_start, size_t& segment_length) {
  // An end beyond the text is refused as well.
  if (cursor == std::string_view::npos || cursor >= end || end > text.size()) return -1;
  segment_start = cursor;
  const size_t hit =
      separator.empty() ? std::string_view::npos : text.substr(0, end).find(separator, cursor);
  if (hit == std::string_view::npos) {
    segment_length = end - cursor;
    cursor = std::string_view::npos;
  } else {
    segment_length = hit - cursor;
    // For example, text "a,b" with cursor 0 and separator "," gives segment 0 with length 1 and
    // cursor 2. The next call gives segment 2 with length 1 and cursor npos.
    cursor = hit + separator.size();
  }
  return 1;
}

}  // namespace tenvik::patterns
