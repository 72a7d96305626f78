/*
 * Reads a bracketed repetition count at a given position into a minimum, a maximum and the
 * position after the closing bracket. It returns no count unless the digits and the optional range
 * separator are followed by the closing character. The numbers are read digit by digit and capped
 * at the 32-bit limit.
 */
#include "patterns/repetition_count.h"

#include "patterns/operators.h"

namespace tenvik::patterns {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `p` (none: nullopt); p moves past them.
std::optional<uint32_t> ReadNumber(std::string_view text, size_t& p) {
  if (p >= text.size() || !IsDigit(text[p])) return std::nullopt;
  uint64_t value = 0;
  for (; p < text.size() && IsDigit(text[p]); ++p) {
    value = value * 10 + static_cast<uint64_t>(text[p] - '0');
    // The value saturates but the loop keeps going, so `p` still moves past every digit.
    // "99999999999" gives UINT32_MAX.
    if (value > UINT32_MAX) value = UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<RepetitionCount> ReadRepetitionCount(std::string_view text, size_t position) {
  size_t p = position;
  if (p >= text.size() || text[p] != kCountOpen) return std::nullopt;
  ++p;
  const std::optional<uint32_t> low = ReadNumber(text, p);
  bool range = false;
  std::optional<uint32_t> high;
  if (p < text.size() && text[p] == kRangeSeparator) {
    range = true;
    ++p;
    high = ReadNumber(text, p);
  }
  if (p >= text.size() || text[p] != kCountClose) return std::nullopt;
  RepetitionCount count;
  count.end = p + 1;
  if (!range) {
    // "[5]" gives minimum and maximum 5. "[]" leaves minimum 1 and maximum 0, with no bound.
    if (low) count.minimum = count.maximum = *low;  // "[n]"; "[]" keeps the defaults
  } else {
    // "[-3]" keeps minimum 1 and sets maximum 3. "[2-]" gives minimum 2 with no upper bound.
    if (low) count.minimum = *low;
    if (high) count.maximum = *high;
  }
  return count;
}

}  // namespace tenvik::patterns
