#pragma once
// The plain-text check's scan: the first byte below 0x20 other than TAB, LF
// and CR. It runs over every loaded byte when asked for, so it goes a vector
// at a time.
#include <cstddef>
#include <string_view>

namespace tenvik {

// The position of the first control byte of `text`; npos when there is none.
size_t FirstControlByte(std::string_view text);

}  // namespace tenvik
