#pragma once
// Numbered replacements: a keyword inside the replacement becomes a counter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik::writers {

// The text with every occurrence of the keyword (left to right, no
// overlaps, exact comparison) replaced by the value; nothing when the text
// or the keyword is empty.
std::optional<std::string> SubstituteKeyword(std::string_view text, std::string_view keyword,
                                             std::string_view value);

// A signed decimal number without leading zeros or blanks.
std::string CounterText(int32_t value);

// The counter values of `count` numbered matches: start, start + increment,
// ... Computed wide; false when one of them leaves the signed 32-bit range
// (a start carried on from earlier files may already lie outside it).
bool CounterFits(int64_t start, int32_t increment, uint64_t count);

}  // namespace tenvik::writers
