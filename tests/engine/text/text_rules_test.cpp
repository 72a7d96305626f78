/*
 * Checks two text rules of the engine: WholeWordTest, which decides whether the span from start to
 * end of a text stands as a whole word, and get_next_record, which splits a buffer at an exact,
 * possibly multi-byte separator. The local helper Records calls get_next_record until it stops
 * returning 1 and collects every record, so each case compares the whole split.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ascii.h"
#include "text/records.h"

namespace tenvik {
namespace {

TEST(WholeWordTest, OnlyAsciiLettersAndDigitsJoinAWord) {
  struct Case {
    std::string text;
    size_t start, end;
    bool expected;
  };
  // An underscore or a non-ASCII byte next to the span does not join it, while an ASCII letter or
  // digit does: "catalog.txt" from 4 to 7 is "log" after an "a", so it is false.
  const std::vector<Case> cases = {
      {"a log.txt", 2, 5, true},  {"catalog.txt", 4, 7, false}, {"log", 0, 3, true},
      {"log_x", 0, 3, true},      {"xlog", 1, 4, false},        {"log9", 0, 3, false},
      {"\xC3\xA9log", 2, 5, true}, {"log", 0, 4, true},  // the end lies past the text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeWordTest(c.text, c.start, c.end), c.expected) << c.text;
  }
}

std::vector<std::string> Records(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  const char* cursor = text.data();
  const char* record = nullptr;
  size_t length = 0;
  // The cursor is passed by reference and moves on with each call; any return other than 1 ends
  // the loop.
  while (get_next_record(cursor, text.data() + text.size(), separator.data(), separator.size(),
                         record, length) == 1) {
    out.emplace_back(record, length);
  }
  return out;
}

TEST(GetNextRecord, SplitsAtTheExactSeparator) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Records("a\r\nb\r\n", "\r\n"), (V{"a", "b"}));
  EXPECT_EQ(Records("a\r\n\r\nb", "\r\n"), (V{"a", "", "b"}));
  // A lone "\n" is not the separator, so it stays inside the one record.
  EXPECT_EQ(Records("a\nb\r\n", "\r\n"), (V{"a\nb"}));
  EXPECT_EQ(Records("abc", ","), (V{"abc"}));
  // Empty text gives no records at all, not one empty record.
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
  // A refused call leaves the cursor where it was.
  EXPECT_EQ(cursor, text.data());
}

}  // namespace
}  // namespace tenvik
