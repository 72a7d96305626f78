#pragma once
// Conversion of the engine's 8-bit (UTF-8) texts into the UTF-16 texts the
// host's callbacks receive.
#include <cstddef>
#include <string_view>

namespace tenvik {

// Writes `text` into `out` as NUL-terminated UTF-16, at most capacity - 1
// units, never splitting a surrogate pair. Bytes that are not valid UTF-8
// become U+FFFD. Answers the number of units written before the NUL.
size_t Utf8ToUtf16(std::string_view text, char16_t* out, size_t capacity);

}  // namespace tenvik
