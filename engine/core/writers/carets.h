#pragma once
// The caret notation in replacement texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::writers {

// A copy of the replacement, its caret forms translated when the caret flag
// is set (escape characters stay, as they are written in replacements).
std::string PreparedReplacement(std::string_view text, int32_t caret_flag);

}  // namespace tenvik::writers
