/*
 * Table-driven checks of three byte-level text routines. The first is a substring search that
 * folds only ASCII A to Z when case is ignored. The second decides whether a span stands as a
 * whole word, treating only ASCII letters and digits as word characters. The third is a record
 * splitter that moves a cursor through a buffer and cuts at an exact separator. Every call gets
 * explicit begin and end pointers, so an embedded NUL byte counts as ordinary text.
 */
#include "list_tools/text_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik {
namespace {

struct SearchCase {
  std::string text;
  std::string pattern;
  bool match_case;
  long expected;  // position, -1 none
};

TEST(SubstringSearch, FindsTheFirstOccurrenceFoldingOnlyAToZ) {
  // The folding stops at A to Z, so "ß" never matches "SS" and the two-byte "Ä" never matches "ä".
  // An empty pattern, an empty text and a pattern longer than the text all answer none. In the
  // last case the NUL at index 1 is stepped over, and the match is found at 2.
  const std::vector<SearchCase> cases = {
      {"abcabc", "bc", true, 1},
      {"abcABC", "ABC", true, 3},
      {"abcABC", "ABC", false, 0},
      {"aab", "ab", true, 1},  // restarts one byte after a partial match
      {"Straße", "SS", false, -1},
      {"\xC3\x84x \xC3\xA4x", "\xC3\xA4x", false, 4},  // no folding beyond A-Z
      {"[x]", "[X]", false, 0},
      {"abc", "", true, -1},
      {"", "a", false, -1},
      {"ab", "abc", true, -1},
      {std::string("a\0b", 3), "b", true, 2},
  };
  for (const auto& c : cases) {
    // The length starts at 99, which neither outcome produces, so the check below proves the
    // search writes it every time: the pattern size on a match and 0 when nothing is found.
    size_t length = 99;
    const char* text = c.text.data();
    const char* found = SubstringSearch(text, text + c.text.size(), c.pattern.data(),
                                        c.pattern.data() + c.pattern.size(), c.match_case, &length);
    // The returned pointer becomes an offset from the start of the text, and a null result becomes
    // -1, so both can be compared with the expected column.
    const long at = found == nullptr ? -1 : found - text;
    EXPECT_EQ(at, c.expected) << c.text << " / " << c.pattern;
    EXPECT_EQ(length, found == nullptr ? 0u : c.pattern.size()) << c.text;
  }
}

TEST(WholeWordTest, OnlyAsciiLettersAndDigitsJoinAWord) {
  struct Case {
    std::string text;
    size_t first, last;
    int32_t expected;
  };
  // first and last are inclusive byte indexes, so 2..4 in "a log.txt" covers "log". The answer is
  // 1 for a whole word and 0 when a letter or digit touches either end. An underscore or a
  // non-ASCII byte does not join a word. A last index equal to the text size, as in "log" with
  // 0..3, answers -1.
  const std::vector<Case> cases = {
      {"a log.txt", 2, 4, 1},  {"catalog.txt", 4, 6, 0}, {"log", 0, 2, 1},
      {"log_x", 0, 2, 1},      {"xlog", 1, 3, 0},        {"log9", 0, 2, 0},
      {"\xC3\xA9log", 2, 4, 1}, {"log", 0, 3, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeWordTest(c.text.data(), c.first, c.last, c.text.size()), c.expected) << c.text;
  }
}

// Calls get_next_record until it stops answering 1. The routine advances cursor through the
// reference and points record and length at each piece, and each piece is copied into a string.
std::vector<std::string> Records(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  const char* cursor = text.data();
  const char* record = nullptr;
  size_t length = 0;
  while (get_next_record(cursor, text.data() + text.size(), separator.data(), separator.size(),
                         record, length) == 1) {
    out.emplace_back(record, length);
  }
  return out;
}

TEST(GetNextRecord, SplitsAtTheExactSeparator) {
  using V = std::vector<std::string>;
  // A trailing separator ends the last record and does not add an empty one. Two separators in a
  // row, as in the next case, do give an empty record between them.
  EXPECT_EQ(Records("a\r\nb\r\n", "\r\n"), (V{"a", "b"}));
  EXPECT_EQ(Records("a\r\n\r\nb", "\r\n"), (V{"a", "", "b"}));
  // A lone "\n" is not the two-byte separator, so it stays inside the record.
  EXPECT_EQ(Records("a\nb\r\n", "\r\n"), (V{"a\nb"}));
  EXPECT_EQ(Records("abc", ","), (V{"abc"}));
  EXPECT_EQ(Records("", ","), V{});
}

TEST(GetNextRecord, RefusesAnAbsentCursorOrSeparator) {
  const std::string text = "a,b";
  const char* record = nullptr;
  size_t length = 0;
  const char* cursor = nullptr;
  EXPECT_EQ(get_next_record(cursor, text.data() + 3, ",", 1, record, length), -1);
  cursor = text.data();
  EXPECT_EQ(get_next_record(cursor, text.data() + 3, "", 0, record, length), -1);
  EXPECT_EQ(get_next_record(cursor, text.data() + 3, nullptr, 1, record, length), -1);
  // Each refusal leaves the cursor where it was, so a caller can retry from the same place.
  EXPECT_EQ(cursor, text.data());
}

}  // namespace
}  // namespace tenvik
