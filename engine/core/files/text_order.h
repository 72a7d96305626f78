#pragma once
// The engine's text order: bytes compared as unsigned values with only the
// letters A-Z folded onto a-z; a text that is a prefix of another goes first.
#include <cstdint>
#include <string_view>

namespace tenvik {

constexpr unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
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

}  // namespace tenvik
