#pragma once
// Byte-text routines shared by the list tools and the search drivers. Case
// folding touches only A-Z; word characters are A-Z, a-z and 0-9 only, so
// the answers do not depend on the user's locale.
#include <cstddef>
#include <cstdint>

#include "files/text_order.h"

namespace tenvik {

inline constexpr bool IsWordByte(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

// The first occurrence of [pattern, pattern_end) in [text, text_end), or
// nullptr; `length` gets the occurrence's length (0 when none). An empty text
// or pattern finds nothing.
const char* SubstringSearch(const char* text, const char* text_end, const char* pattern,
                            const char* pattern_end, bool match_case, size_t* length);

// 1 when the occurrence at [first, last] (last inclusive) stands as a whole
// word in text[0, length), 0 when a word character touches it, -1 when last
// lies beyond the text.
int32_t WholeWordTest(const char* text, size_t first, size_t last, size_t length);

// Splits a text into records at an exact separator. Answers -1 when the
// cursor is absent or at or beyond the end, or the separator is missing or
// empty. Otherwise sets `record` to the text up to the separator and moves the
// cursor past it; without a further separator the record is the rest and the
// cursor becomes absent. A text that ends with the separator yields no empty
// last record; two separators in a row yield an empty one.
int32_t get_next_record(const char*& cursor, const char* end, const char* separator,
                        size_t separator_length, const char*& record, size_t& record_length);

}  // namespace tenvik
