/*
 * Compares two byte strings for a gtest assertion without running a line diff. On a difference it
 * reports both lengths, the first differing offset and up to 24 escaped bytes from that offset in
 * each string.
 */
#include "support/same_bytes.h"

#include <algorithm>
#include <string>

namespace tenvik::testing {

namespace {

// A few bytes from `at`, control bytes escaped, for the failure message.
std::string Around(std::string_view bytes, size_t at) {
  constexpr size_t kShown = 24;
  std::string shown;
  // Clamping keeps substr in range: when one string is a prefix of the other, it shows "" for the
  // shorter one.
  for (const char c : bytes.substr(std::min(at, bytes.size()), kShown)) {
    if (c == '\n') {
      shown += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      shown += '?';
    } else {
      shown += c;
    }
  }
  return '"' + shown + '"';
}

}  // namespace

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  const size_t common = std::min(actual.size(), expected.size());
  // Searches only the common length; "ab" against "abc" finds no mismatch and leaves at = 2.
  const auto differ = std::mismatch(actual.begin(), actual.begin() + common, expected.begin());
  const auto at = static_cast<size_t>(differ.first - actual.begin());
  // "ab" against "abc" fails here because the sizes differ, reporting byte 2: "" where "c" was
  // expected.
  if (at == common && actual.size() == expected.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size()
         << " were expected, first differing at byte " << at << ": " << Around(actual, at)
         << " where " << Around(expected, at) << " was expected";
}

}  // namespace tenvik::testing
