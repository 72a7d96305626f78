#pragma once
// The repetition count written right after a class name or a character group.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tenvik::patterns {

struct RepetitionCount {
  uint32_t minimum = 1;
  uint32_t maximum = 0;  // 0 = no bound
  size_t end = 0;        // the position after "]"
};

// Reads "[n]", "[a-b]", "[a-]", "[-b]", "[]" or "[-]" at `position`; anything
// else is no count. Numbers saturate at the largest 32-bit value.
std::optional<RepetitionCount> ReadRepetitionCount(std::string_view text, size_t position);

}  // namespace tenvik::patterns
