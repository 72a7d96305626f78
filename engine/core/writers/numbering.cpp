/*
 * Builds numbered replacement text: the keyword is substituted by a left-to-right scan, counters
 * are written in decimal, and the range check computes the last counter value in 128-bit
 * arithmetic.
 */
#include "writers/numbering.h"

#include <limits>

namespace tenvik::writers {

std::optional<std::string> SubstituteKeyword(std::string_view text, std::string_view keyword,
                                             std::string_view value) {
  if (text.empty() || keyword.empty()) return std::nullopt;
  std::string result;
  result.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(keyword); at != std::string_view::npos;
       at = text.find(keyword, from)) {
    result.append(text.substr(from, at - from));
    result.append(value);
    // Each search resumes after the previous occurrence. Keyword "aa" in "aaa" is replaced once,
    // and the final "a" is kept.
    from = at + keyword.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string CounterText(int32_t value) { return std::to_string(value); }

bool CounterFits(int64_t start, int32_t increment, uint64_t count) {
  if (count == 0) return true;
  // The values run monotonically, so the first and the last bound them all.
  const __int128 last = static_cast<__int128>(start) +
                        static_cast<__int128>(increment) * static_cast<__int128>(count - 1);
  auto fits = [](__int128 value) {
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
  };
  return fits(start) && fits(last);
}

}  // namespace tenvik::writers
