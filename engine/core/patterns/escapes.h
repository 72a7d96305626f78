#pragma once
// Escapes and the caret notation for control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::patterns {

// True when an odd number of escape characters stands directly before
// `position`, counted back no further than `floor`.
bool IsEscaped(std::string_view text, size_t position, size_t floor = 0);

// Replaces every unescaped "^A" .. "^_" by its control code 1 .. 31, entry
// by entry in code order. Answers the new length, or -1 for an empty text.
int64_t TranslateCarets(std::string& text);

// Removes every escape character; of two in a row the second stays.
size_t Unescape(std::string& text);
std::string Unescaped(std::string_view text);

// The stretch from `cursor` up to the next unescaped `separator` (escapes
// counted back no further than the cursor); the cursor moves past that
// separator, or becomes npos when there is none. -1 when the cursor is npos
// or at or past `end`, else 1.
int32_t NextUnescapedToken(std::string_view text, size_t& cursor, size_t end,
                           std::string_view separator, size_t& segment_start,
                           size_t& segment_length);

}  // namespace tenvik::patterns
