/*
 * Converts UTF-8 to UTF-16 one code point at a time. DecodeOne checks a sequence and yields U+FFFD
 * for anything malformed, using up only the lead byte. Utf8ToUtf16 then writes one unit or a
 * surrogate pair, stopping before one that would not fit.
 */
#include "text/utf16.h"

#include <cstdint>

namespace tenvik {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `p`; advances `p` by the bytes used (one for an
// invalid byte, which decodes as U+FFFD).
char32_t DecodeOne(const unsigned char*& p, const unsigned char* end) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  char32_t min;
  // These ranges leave out the overlong leads C0 and C1 and every lead above F4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  if (end - p < extra) return kReplacement;
  for (int k = 0; k < extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are rejected. The continuation bytes are
  // not consumed, so each one decodes as U+FFFD in turn.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  p += extra;
  return cp;
}

}  // namespace

size_t Utf8ToUtf16(std::string_view text, char16_t* out, size_t capacity) {
  // With no room, not even the NUL is written.
  if (capacity == 0) return 0;
  const size_t limit = capacity - 1;
  size_t n = 0;
  auto p = reinterpret_cast<const unsigned char*>(text.data());
  const auto end = p + text.size();
  while (p < end) {
    const char32_t cp = DecodeOne(p, end);
    if (cp >= 0x10000) {
      // With capacity 3 the limit is 2, so a pair fits only while n is 0.
      if (n + 2 > limit) break;
      const char32_t v = cp - 0x10000;
      // For U+1F600, v is 0xF600, which gives the pair D83D DE00.
      out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      if (n + 1 > limit) break;
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  out[n] = u'\0';
  return n;
}

}  // namespace tenvik
