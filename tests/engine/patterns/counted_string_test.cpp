// CountedString and the tokenizer step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/counted_string.h"

namespace tenvik {
namespace {

using patterns::CountedString;

// Collects each token that NextToken yields. NextToken moves cursor forward and sets start and
// length for each token, and returns 1 while a token remains. Any other return ends the loop.
std::vector<std::string> Tokens(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  size_t cursor = 0, start = 0, length = 0;
  while (patterns::NextToken(text, cursor, text.size(), separator, start, length) == 1)
    out.emplace_back(text.substr(start, length));
  return out;
}

// A trailing separator adds no empty last token, but two adjacent separators do. A two-byte
// separator splits as one unit. Empty text gives no tokens. A cursor already at npos makes
// NextToken return -1.
TEST(NextToken, SplitsWithoutAnEmptyLastSegment) {
  EXPECT_EQ(Tokens("a,b,", ","), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Tokens("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Tokens("one\r\ntwo", "\r\n"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Tokens("", ","), std::vector<std::string>{});
  size_t absent = std::string_view::npos, start = 0, length = 0;
  EXPECT_EQ(patterns::NextToken("abc", absent, 3, ",", start, length), -1);
}

// Set and SetN return 1 on success. They return -1 for empty, zero-length or null input, and the
// refused Set("") leaves the string empty. SetN copies by count, so the embedded NUL in "a\0b"
// keeps the length at 3.
TEST(CountedString, SettersRefuseEmptyInput) {
  CountedString s;
  EXPECT_EQ(s.Set("abc"), 1);
  EXPECT_EQ(s.text(), "abc");
  EXPECT_EQ(s.Set(""), -1);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.SetN("a\0b", 3), 1);
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(s.SetN("abc", 0), -1);
  EXPECT_EQ(s.SetN(nullptr, 2), -1);
}

// Substring takes [start, end), and an end of 0 means "to the end", so (2, 0) gives "cdef". An end
// before the start, a start at or past the length, or an empty source gives -1. Trim strips blanks
// from both ends and refuses input that is all blanks.
TEST(CountedString, SubstringAndTrim) {
  CountedString s;
  EXPECT_EQ(s.Substring("abcdef", 2, 4), 1);
  EXPECT_EQ(s.text(), "cd");
  EXPECT_EQ(s.Substring("abcdef", 2, 0), 1);
  EXPECT_EQ(s.text(), "cdef");
  EXPECT_EQ(s.Substring("abcdef", 4, 2), -1);
  EXPECT_EQ(s.Substring("abcdef", 7, 0), -1);
  EXPECT_EQ(s.Substring("abcdef", 6, 0), -1);
  EXPECT_EQ(s.Substring("", 0, 0), -1);
  EXPECT_EQ(s.Trim(" \t x y\r\n", 8), 1);
  EXPECT_EQ(s.text(), "x y");
  EXPECT_EQ(s.Trim(" \t", 2), -1);
}

// A true second argument makes case count: "Name" against "name" gives 1 without case and 0 with
// case. Null input, or an empty CountedString, gives -1. EqualsN compares only the given 4 bytes.
TEST(CountedString, EqualsWithAndWithoutCase) {
  CountedString s;
  s.Set("Name");
  EXPECT_EQ(s.Equals("name", false), 1);
  EXPECT_EQ(s.Equals("name", true), 0);
  EXPECT_EQ(s.Equals(nullptr, true), -1);
  EXPECT_EQ(s.EqualsN("NAMEX", 4, false), 1);
  EXPECT_EQ(CountedString().Equals("x", true), -1);
}

}  // namespace
}  // namespace tenvik
