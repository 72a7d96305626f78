#pragma once
// The text order of every sort key: bytes compared after folding A-Z only,
// a shorter text that is a prefix of a longer one first, a missing (empty)
// text before any present one.
#include <cstdint>
#include <string_view>

namespace tenvik {

// The difference of the first differing folded bytes (only the sign means
// anything). When both texts are missing the first goes first (-1), so two
// items without the text never count as duplicates.
int32_t CompareTextOrder(std::string_view a, std::string_view b);

// The same, except that two missing texts are equal.
int32_t CompareTextOrderMissingEqual(std::string_view a, std::string_view b);

}  // namespace tenvik
