// Keyword substitution and the two fills that give each match its own text.
#include <gtest/gtest.h>

#include "state/engine.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/numbering.h"
#include "writers/replacement_fill.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::ReadFile;

TEST(SubstituteKeywordTest, ReplacesEveryOccurrenceLeftToRight) {
  struct Case {
    const char* text;
    const char* keyword;
    const char* value;
    const char* expected;
  };
  // "aaa" with "aa" gives "Xa": occurrences are taken left to right without overlap, so the last
  // "a" stays. An empty value deletes each keyword.
  const Case cases[] = {
      {"a##b", "#", "7", "a77b"},   {"abc", "x", "7", "abc"},     {"aaa", "aa", "X", "Xa"},
      {"#x#", "#", "", "x"},        {"n=#", "#", "-12", "n=-12"}, {"ab", "ab", "long", "long"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writers::SubstituteKeyword(c.text, c.keyword, c.value), c.expected) << c.text;
  }
  // An empty text or an empty keyword gives no result at all.
  EXPECT_EQ(writers::SubstituteKeyword("", "#", "1"), std::nullopt);
  EXPECT_EQ(writers::SubstituteKeyword("a#", "", "1"), std::nullopt);
}

// The values are start, start + increment, and so on, count of them. (0, INT32_MIN, 3) would need
// 2 * INT32_MIN for the third value, so it fails. An increment of 0 fits for any count.
TEST(CounterTest, FitsOnlyWhenEveryValueStaysIn32Bits) {
  EXPECT_TRUE(writers::CounterFits(INT32_MAX, 1, 1));
  EXPECT_FALSE(writers::CounterFits(INT32_MAX, 1, 2));
  EXPECT_TRUE(writers::CounterFits(0, INT32_MAX, 2));
  EXPECT_FALSE(writers::CounterFits(0, INT32_MIN, 3));
  EXPECT_TRUE(writers::CounterFits(5, 0, uint64_t{1} << 40));
  EXPECT_FALSE(writers::CounterFits(0, 1, uint64_t{1} << 40));
  // A start that is already outside the range fails even for a single value.
  EXPECT_FALSE(writers::CounterFits(int64_t{INT32_MAX} + 1, -1, 1)) << "a start carried past the range";
  // The lowest 32-bit value is written as a sum so that the literal stays an int; its text must
  // keep the minus sign.
  EXPECT_EQ(writers::CounterText(-2147483647 - 1), "-2147483648");
}

class FillTest : public testing::RewriteTest {
 protected:
  PatternEngine& replace() { return *engine().replace_engine; }
  ItemList& values() { return *engine().replace_list; }
  const MatchRecord& Match(uint32_t i) { return *find().match_list().As<MatchRecord>(i); }
};

// There are five matches and three values. Matches 0 to 2 take the value at their own position and
// get state and flag 1. Matches 3 and 4 get 0 and are left out of the write, so 3 are written and
// the two trailing "a" stay.
TEST_F(FillTest, ReplaceListGivesValuesByPositionAndDropsTheRest) {
  const std::string path = Load("f.txt", "a a a a a");
  MatchEvery("a");
  for (const char* value : {"1", "22", "333"}) values().Append(new StringItem(value));
  ASSERT_EQ(writers::FillFromReplaceList(find(), values(), 0), 1);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Match(i).state, i < 3 ? 1 : 0) << i;
    EXPECT_EQ(Match(i).flag, i < 3 ? 1 : 0) << i;
  }
  ASSERT_EQ(writers::WriteMatchReplacements(find(), Target(path.c_str()), 0), 3);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "1 22 333 a a"));
}

TEST_F(FillTest, ReplaceMatchesPairByPositionOrGiveOneMatchToAll) {
  Load("f.txt", "k1 k2 k3 k4 x x x x x");
  // Four replace matches at 0, 3, 6 and 9, each 2 bytes long, give k1 to k4.
  for (size_t at : {0, 3, 6, 9}) replace().match_list().Append(new MatchRecord(at, 2));
  replace().SetText(text_);
  MatchEvery("x");

  // With 2, every match takes the text of the second replace match, "k2". With 0, matches pair by
  // position, so the fifth "x" has no partner and is dropped. With 9, past the four replace
  // matches, no match stays in state 1.
  ASSERT_EQ(writers::FillFromReplaceMatches(find(), replace(), 2, 0), 1);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Match(i).replacement, "k2") << i;

  ASSERT_EQ(writers::FillFromReplaceMatches(find(), replace(), 0, 0), 1);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Match(i).replacement, "k" + std::to_string(i + 1));
  EXPECT_EQ(Match(4).state, 0);
  EXPECT_EQ(Match(4).flag, 0);

  // States are set back to 1 first, so the last call is seen to clear them.
  find().match_list().SetStateRange(-1, 1);
  ASSERT_EQ(writers::FillFromReplaceMatches(find(), replace(), 9, 0), 1);
  EXPECT_EQ(find().match_list().CountByState(1), 0);
  EXPECT_EQ(Match(0).flag, 0);
}

TEST_F(FillTest, ReplaceMatchesFromARealSearchOfTheSameText) {
  const std::string path = Load("tags.txt", "[one] [two] x x x");
  ASSERT_EQ(replace().CompileTagPattern("[", "]", true, false, false), 1);
  ASSERT_EQ(replace().FindAll(text_.data(), text_.size(), true, false, true, 0), 2);
  ASSERT_EQ(find().CompilePattern({}, {"x"}, {}), 1);
  ASSERT_EQ(find().FindAll(text_.data(), text_.size(), true, false, true, 0), 3);
  // The two tag matches pair with the first two "x" matches and give "one" and "two". The third
  // "x" is dropped, so 2 are written.
  ASSERT_EQ(writers::FillFromReplaceMatches(find(), replace(), 0, 0), 1);
  ASSERT_EQ(writers::WriteMatchReplacements(find(), Target(path.c_str()), 0), 2);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "[one] [two] one two x")) << "the text between the tags";
}

TEST_F(FillTest, FillsRefuseAnEmptyText) {
  find().SetText("");
  EXPECT_EQ(writers::FillFromReplaceList(find(), values(), 0), -1);
  EXPECT_EQ(writers::FillFromReplaceMatches(find(), replace(), 0, 0), -1);
}

}  // namespace
}  // namespace tenvik
