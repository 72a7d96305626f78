// MatchAt, FindAll and FindAllExcluding over tables of patterns and texts.
#include <gtest/gtest.h>

#include "pattern_test_support.h"
#include "state/engine.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

using testing::Matches;
using testing::RangeClass;

// One row: the prefix, main and suffix parts, whether all three are read as expressions, the
// search flags, the text, and the expected "offset:length" list.
struct SearchCase {
  const char* prefix;
  const char* main;
  const char* suffix;
  bool expression;
  bool case_sensitive;
  bool whole_word;
  std::string text;
  const char* matches;  // "offset:length ..."
};

// Both names cover the digits, and dig is a leading part of digit. The "digitx" row shows digit
// read whole, followed by the literal x.
void Prepare(PatternEngine& engine) {
  engine.AddClassDefinition(RangeClass("digit", {{48, 57}}));
  engine.AddClassDefinition(RangeClass("dig", {{48, 57}}));
}

void PrintTo(const SearchCase& c, std::ostream* os) {
  using testing::Visible;
  *os << Visible(c.prefix) << "|" << Visible(c.main) << "|" << Visible(c.suffix) << " in "
      << Visible(c.text)
      << (c.case_sensitive ? " exact" : " blind") << (c.whole_word ? " whole" : "");
}

class SearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, FindsTheMatches) {
  const SearchCase& c = GetParam();
  // Each row runs with the literal fast path on and then off, and both runs must give the same
  // records.
  for (bool fast : {true, false}) {
    PatternEngine engine;
    Prepare(engine);
    engine.set_literal_fast_path(fast);
    ASSERT_EQ(engine.CompilePattern({c.prefix, c.expression}, {c.main, c.expression},
                                    {c.suffix, c.expression}),
              1);
    // Recording is on and a maximum of 0 sets no limit, so every match is kept and FindAll's
    // answer must equal the records' count.
    const int32_t count = engine.FindAll(c.text.data(), c.text.size(), c.case_sensitive,
                                         c.whole_word, true, 0);
    EXPECT_EQ(Matches(engine), c.matches) << (fast ? "fast path" : "general path");
    EXPECT_EQ(count, static_cast<int32_t>(engine.match_list().Count()));
  }
}

// Matches do not overlap: "aa" in "aaaa" gives 0 and 2. Whole-word search rejects "cat" inside
// "concat" and the first "aa" of "aaa", yet accepts "cat" before "_". A case-blind search also
// pairs the two forms of a byte above 127. A zero byte in the text is passed over. With a prefix
// and suffix only the main part is recorded, so "xyz" gives 1:1.
INSTANTIATE_TEST_SUITE_P(
    Literals, SearchTable,
    ::testing::Values(
        SearchCase{"", "abc", "", false, true, false, "xabcabc", "1:3 4:3"},
        SearchCase{"", "aa", "", false, true, false, "aaaa", "0:2 2:2"},
        SearchCase{"", "cat", "", false, true, true, "cat concat cat.", "0:3 11:3"},
        SearchCase{"", "cat", "", false, true, true, "cat_x", "0:3"},
        SearchCase{"", "aa", "", false, true, true, "aaa aa", "4:2"},
        SearchCase{"", "ABC", "", false, false, false, "abc", "0:3"},
        SearchCase{"", "ABC", "", false, true, false, "abc", ""},
        SearchCase{"", "\xC9", "", false, false, false, "\xE9\xC9", "1:1"},
        SearchCase{"", "a", "", false, true, false, std::string("a\0a", 3), "0:1 2:1"},
        SearchCase{"", "b", "", false, true, false, "aaab", "3:1"},
        SearchCase{"x", "y", "z", false, true, false, "xyz xy yz", "1:1"},
        // An overlapping place of the prefix is not passed over.
        SearchCase{"aa", "b", "", false, true, false, "aaab", "3:1"},
        SearchCase{"ab", "c", "", false, true, false, "abababc", "6:1"}));

INSTANTIATE_TEST_SUITE_P(
    Expressions, SearchTable,
    ::testing::Values(
        SearchCase{"", "digit[2]", "", true, true, false, "12345", "0:2 2:2"},
        SearchCase{"", "digit[2]", "", true, true, false, "a123", "1:2"},
        SearchCase{"", "!digit", "", true, true, false, "ab12cd", "0:2 4:2"},
        SearchCase{"", "digit", "", true, true, true, "12 3a 45", "0:2 6:2"},
        SearchCase{"", "'a|b'[2-3]", "", true, true, false, "abbba", "0:3 3:2"},
        SearchCase{"", "x\"a|b\"y", "", true, true, false, "xay xby xcy", "0:3 4:3"},
        SearchCase{"", "x\"a|b\"y", "", true, false, false, "XAY", "0:3"},
        SearchCase{"", "!\"ab|cd\"", "", true, true, false, "xyz ab qq", "0:3 7:2"},
        SearchCase{"", "a??b", "", true, true, false, "a12b a1b a  b", "0:4"},
        SearchCase{"", "digitx", "", true, true, false, "12a34x", "3:3"},
        SearchCase{"", "digit[2-3]", "", true, true, false, "1234567", "0:3 3:3"},
        SearchCase{"", "digit[0]", "", true, true, false, "a12", "1:2"},
        SearchCase{"=", "digit", ";", true, true, false, "=12; =3 =45;", "1:2 9:2"},
        // A reversed count: the maximum cuts the run, the minimum asks for room.
        SearchCase{"", "digit[5-2]", "", true, true, false, "1234567", "0:2 2:2"},
        SearchCase{"", "digit[99999999999]", "", true, true, false, "1234567", ""},
        // At one place the alternative written later wins.
        SearchCase{"", "\"ab|a\"", "", true, true, false, "xab", "1:1"},
        SearchCase{"", "\"a|ab\"", "", true, true, false, "xab", "1:2"}));

// The end tag before any start tag and the start tag with no end tag after it both yield no block.
TEST(Search, UnbalancedTagsFindNothing) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", false, false, false), 1);
  const std::string text = "</b> <b>open";
  EXPECT_EQ(engine.FindAll(text.data(), text.size(), true, false, true, 0), 0);
}

// The needle is 65536 bytes of a..z repeated. The 100 bytes after the full copy are only its
// start, so one match at 2 is expected in both case modes.
TEST(Search, A64KBPatternIsFoundWhole) {
  std::string needle;
  for (int i = 0; needle.size() < 64 * 1024; ++i) needle += static_cast<char>('a' + i % 26);
  const std::string text = "xx" + needle + needle.substr(0, 100);
  for (bool exact : {true, false}) {
    PatternEngine engine;
    ASSERT_EQ(engine.CompilePattern({}, {needle.c_str()}, {}), 1);
    EXPECT_EQ(engine.FindAll(text.data(), text.size(), exact, false, true, 0), 1);
    EXPECT_EQ(Matches(engine), "2:" + std::to_string(needle.size()));
  }
}

// With the third argument true the record covers only the inside, 3:3 for "one"; the empty inside
// of the second pair is not recorded.
TEST(TagSearch, KeptTagsFindOnlyNonEmptyInsides) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", true, false, false), 1);
  const std::string text = "<b>one</b><b></b>";
  EXPECT_EQ(engine.FindAll(text.data(), text.size(), true, false, true, 0), 1);
  EXPECT_EQ(Matches(engine), "3:3");
}

// The inner <b> does not nest: the block runs from 0 to the first </b>, covering all 12 bytes.
TEST(TagSearch, TheFirstEndTagClosesTheBlock) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", false, false, false), 1);
  const std::string text = "<b>a<b>b</b>";
  EXPECT_EQ(engine.FindAll(text.data(), text.size(), true, false, true, 0), 1);
  EXPECT_EQ(Matches(engine), "0:12");
}

// A search of empty text answers 0 and also clears the record left by the previous search; a null
// text answers 0 whatever length is given.
TEST(Search, EmptyOrAbsentTextAnswersZeroWithAnEmptyList) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"a"}, {}), 1);
  ASSERT_EQ(engine.FindAll("a", 1, true, false, true, 0), 1);
  EXPECT_EQ(engine.FindAll("", 0, true, false, true, 0), 0);
  EXPECT_EQ(engine.match_list().Count(), 0u);
  EXPECT_EQ(engine.FindAll(nullptr, 5, true, false, true, 0), 0);
}

// A maximum of 2 stops the search after two records. With recording off, the five matches are only
// counted and the list stays empty.
TEST(Search, MaximumEndsTheSearchAndRecordFlagOffOnlyCounts) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"a"}, {}), 1);
  EXPECT_EQ(engine.FindAll("aaaaa", 5, true, false, true, 2), 2);
  EXPECT_EQ(Matches(engine), "0:1 1:1");
  EXPECT_EQ(engine.FindAll("aaaaa", 5, true, false, false, 0), 5);
  EXPECT_EQ(engine.match_list().Count(), 0u);
}

// With a search's text in place, an end equal to or before the start gives an Error outcome.
TEST(Search, MatchAtRefusesAnEmptyOrReversedStretch) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"a"}, {}), 1);
  ASSERT_EQ(engine.FindAll("aaa", 3, true, false, true, 0), 3);
  EXPECT_EQ(engine.MatchAt(2, 2).kind, MatchOutcome::Error);
  EXPECT_EQ(engine.MatchAt(2, 1).kind, MatchOutcome::Error);
}

// One row: the exclusion and find patterns, the text, whether the find searches inside the
// exclusion matches or between them, and the expected records.
struct ExclusionCase {
  const char* exclusion;
  const char* find;
  const char* text;
  bool inside;
  const char* matches;
};

void PrintTo(const ExclusionCase& c, std::ostream* os) {
  *os << c.find << (c.inside ? " inside " : " outside ") << c.exclusion;
}

class ExclusionTable : public ::testing::TestWithParam<ExclusionCase> {};

// The exclusion engine must search the text first, because FindAllExcluding then uses its matches
// to bound the find search.
TEST_P(ExclusionTable, SearchesOnlyBetweenOrInsideTheExclusionMatches) {
  const ExclusionCase& c = GetParam();
  PatternEngine exclusion, find;
  ASSERT_EQ(exclusion.CompilePattern({}, {c.exclusion}, {}), 1);
  ASSERT_EQ(find.CompilePattern({}, {c.find}, {}), 1);
  const std::string text = c.text;
  ASSERT_GE(exclusion.FindAll(text.data(), text.size(), true, false, true, 0), 0);
  find.FindAllExcluding(text.data(), text.size(), true, false, true, 0, &exclusion, c.inside);
  EXPECT_EQ(Matches(find), c.matches);
}

// In "ab b" the exclusion "ab" covers 0..1, so searching outside finds b at 3 and searching inside
// finds b at 1. A find that would cross an excluded stretch, such as "abcd" over "bc", finds
// nothing. Regions at the start and end of the text count too.
INSTANTIATE_TEST_SUITE_P(
    Regions, ExclusionTable,
    ::testing::Values(ExclusionCase{"ab", "b", "ab b", false, "3:1"},
                      ExclusionCase{"ab", "b", "ab b", true, "1:1"},
                      ExclusionCase{"bc", "abcd", "abcd", false, ""},
                      ExclusionCase{"<>", "x", "x<>x<>x", false, "0:1 3:1 6:1"},
                      ExclusionCase{"xx", "x", "axxbxx", true, "1:1 2:1 4:1 5:1"}));

// An empty exclusion pattern is refused and its search answers -1. Passing no exclusion engine
// lets the find search all of "ab b", so it finds both b's.
TEST(Exclusion, WithoutAPatternTheWholeTextIsSearched) {
  PatternEngine exclusion, find;
  EXPECT_EQ(exclusion.CompilePattern({}, {""}, {}), -1);
  const std::string text = "ab b";
  EXPECT_EQ(exclusion.FindAll(text.data(), text.size(), true, false, true, 0), -1);
  ASSERT_EQ(find.CompilePattern({}, {"b"}, {}), 1);
  EXPECT_EQ(find.FindAllExcluding(text.data(), text.size(), true, false, true, 0, nullptr, false),
            2);
}

// The exclusion "::" covers 3..4. "ab" at 1 follows 'x' and fails the whole-word test, while "ab"
// at 5 passes, with its preceding ':' read from inside the excluded stretch.
TEST(Exclusion, WholeWordLooksAcrossTheRegionBorder) {
  PatternEngine exclusion, find;
  ASSERT_EQ(exclusion.CompilePattern({}, {"::"}, {}), 1);
  ASSERT_EQ(find.CompilePattern({}, {"ab"}, {}), 1);
  const std::string text = "xab::ab";
  exclusion.FindAll(text.data(), text.size(), true, false, true, 0);
  EXPECT_EQ(find.FindAllExcluding(text.data(), text.size(), true, true, true, 0, &exclusion,
                                  false),
            1);
  EXPECT_EQ(Matches(find), "5:2");
}

// Fixture giving access to the shared engine, the host's scripted interrupt answers and its
// recorded progress reports.
class SearchHooks : public testing::EngineTest {};

// The host answers 0 and then 1. The second answer stops the search, which answers -1 but keeps
// the records found until then.
TEST_F(SearchHooks, InterruptionAnswersMinusOneAndKeepsTheRecordsSoFar) {
  PatternEngine& engine = *tenvik::engine().find_engine;
  ASSERT_EQ(engine.CompilePattern({}, {"a"}, {}), 1);
  host().interrupt_answers = {0, 1};
  const std::string text(1000, 'a');
  EXPECT_EQ(engine.FindAll(text.data(), text.size(), true, false, true, 0), -1);
  EXPECT_EQ(host().interrupt_polls, 2);
  // A poll follows every match; the host is asked at the 101st and 202nd.
  EXPECT_EQ(engine.match_list().Count(), 202u);
}

// 5000 single-byte matches report progress from 0 to the full length, with a total of 5000, in at
// most 110 reports.
TEST_F(SearchHooks, ProgressRunsFromZeroToTheLength) {
  PatternEngine& engine = *tenvik::engine().find_engine;
  ASSERT_EQ(engine.CompilePattern({}, {"b"}, {}), 1);
  const std::string text(5000, 'b');
  ASSERT_EQ(engine.FindAll(text.data(), text.size(), true, false, true, 0), 5000);
  ASSERT_GE(host().reports.size(), 2u);
  EXPECT_EQ(host().reports.front().current, 0u);
  EXPECT_EQ(host().reports.back().current, 5000u);
  EXPECT_EQ(host().reports.back().total, 5000u);
  EXPECT_LE(host().reports.size(), 110u);
}

}  // namespace
}  // namespace tenvik
