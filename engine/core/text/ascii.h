#pragma once
// The engine's byte-text rules, the same whatever the user's locale: only
// the letters A-Z fold onto a-z; only A-Z, a-z and 0-9 make up words ("_"
// and bytes above 127 do not); texts order by their folded bytes as
// unsigned values, a text that is a prefix of another going first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tenvik {

inline constexpr std::array<uint8_t, 256> kFold = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  return table;
}();

constexpr unsigned char FoldAscii(unsigned char c) { return kFold[c]; }
constexpr unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}
constexpr bool IsAsciiLetter(uint8_t b) { return kFold[b] >= 'a' && kFold[b] <= 'z'; }
constexpr bool IsWordByte(uint8_t b) { return IsAsciiLetter(b) || (b >= '0' && b <= '9'); }

// True when no word byte stands right before or right after the match
// [match_start, match_end) of `text`; the text's ends count as no byte.
inline bool WholeWordTest(std::string_view text, size_t match_start, size_t match_end) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (match_start > 0 && match_start <= text.size() && IsWordByte(bytes[match_start - 1])) {
    return false;
  }
  return match_end >= text.size() || !IsWordByte(bytes[match_end]);
}

// The difference of the first differing folded bytes, or -1/1 when one text
// is a prefix of the other; only the sign carries meaning.
inline int32_t CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int32_t d = FoldAscii(static_cast<unsigned char>(a[i])) -
                      FoldAscii(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

inline bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareFolded(a, b) == 0;
}

// CompareFolded for texts that may be missing (empty): a missing text goes
// first, and two missing texts are equal (a comparator that called an item
// smaller than itself would mark unequal items as duplicates).
inline int32_t CompareMissingFirst(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return static_cast<int32_t>(!a.empty()) - static_cast<int32_t>(!b.empty());
  return CompareFolded(a, b);
}

}  // namespace tenvik
