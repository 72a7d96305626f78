// Compiling literal parts, the caret notation, escapes and tag pairs.
#include <gtest/gtest.h>

#include "pattern_test_support.h"
#include "patterns/escapes.h"

namespace tenvik {
namespace {

using testing::Describe;

// prefix, main and suffix may each be null. main_caret turns on caret notation and escapes for the
// main part. elements is the Describe text. first_main and last_main are the element indexes the
// main part spans.
struct CompileCase {
  const char* prefix;
  const char* main;
  const char* suffix;
  bool main_caret;
  int32_t result;
  const char* elements;
  int32_t first_main;
  int32_t last_main;
};

void PrintTo(const CompileCase& c, std::ostream* os) {
  // A null text prints as "(absent)", so those cases can be told apart in test names.
  auto text = [](const char* t) { return t ? testing::Visible(t) : "(absent)"; };
  *os << text(c.prefix) << "|" << text(c.main) << "|" << text(c.suffix)
      << (c.main_caret ? " caret" : "");
}

class CompileTable : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileTable, CompilesToElements) {
  const CompileCase& c = GetParam();
  PatternEngine engine;
  EXPECT_EQ(engine.CompilePattern({c.prefix}, {c.main, false, c.main_caret}, {c.suffix}),
            c.result);
  EXPECT_EQ(Describe(engine), c.elements);
  EXPECT_EQ(engine.first_main_index(), c.first_main);
  EXPECT_EQ(engine.last_main_index(), c.last_main);
}

// Without the caret flag, "^M" and "\\\\" stay literal. With it, "^M^J" becomes bytes 0x0D 0x0A
// and a doubled backslash becomes one. A lowercase "^m" is not translated. A prefix and suffix
// each add one literal, which moves the main part to index 1. An empty or null main answers -1 and
// leaves no elements.
INSTANTIATE_TEST_SUITE_P(
    Pattern, CompileTable,
    ::testing::Values(
        CompileCase{"", "abc", "", false, 1, "L(abc)", 0, 0},
        CompileCase{nullptr, "abc", nullptr, false, 1, "L(abc)", 0, 0},
        CompileCase{"", "^M^J", "", true, 1, "L(\\x0D\\x0A)", 0, 0},
        CompileCase{"", "\\^M", "", true, 1, "L(^M)", 0, 0},
        CompileCase{"", "^m", "", true, 1, "L(^m)", 0, 0},
        CompileCase{"", "^M", "", false, 1, "L(^M)", 0, 0},
        CompileCase{"", "a\\\\b", "", false, 1, "L(a\\\\b)", 0, 0},
        CompileCase{"", "a\\\\b", "", true, 1, "L(a\\b)", 0, 0},
        CompileCase{"", "^^A", "", true, 1, "L(^\\x01)", 0, 0},
        CompileCase{"", "^[^\\^]^^^_", "", true, 1, "L(\\x1B\\x1C\\x1D\\x1E\\x1F)", 0, 0},
        // A lone escape vanishes: an empty literal, which is never found.
        CompileCase{"", "\\", "", true, 1, "L()", 0, 0},
        CompileCase{"x", "y", "z", false, 1, "L(x) L(y) L(z)", 1, 1},
        CompileCase{"", "", "", false, -1, "", 0, 0},
        CompileCase{"x", nullptr, "z", false, -1, "", 0, 0}));

TEST(TagPattern, KeepTagsMakesTheAnyByteRunTheMainPart) {
  PatternEngine engine;
  // With keep-tags on, only the any-byte run in the middle is the main part, at index 1. With it
  // off, the main part spans all three elements, from 0 to 2.
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", true, false, false), 1);
  EXPECT_EQ(Describe(engine), "L(<b>) C(0-255){0,0} L(</b>)");
  EXPECT_EQ(engine.first_main_index(), 1);
  EXPECT_EQ(engine.last_main_index(), 1);
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", false, false, false), 1);
  EXPECT_EQ(engine.first_main_index(), 0);
  EXPECT_EQ(engine.last_main_index(), 2);
}

TEST(TagPattern, MissingTagIsRefusedAndLeavesNoPattern) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompileTagPattern("<b>", "</b>", true, false, false), 1);
  // A failed compile also throws away the pattern compiled before it. FindAll then answers -1.
  EXPECT_EQ(engine.CompileTagPattern("<b>", "", true, false, false), -1);
  EXPECT_FALSE(engine.HasPattern());
  EXPECT_EQ(engine.CompileTagPattern(nullptr, "</b>", true, false, false), -1);
  EXPECT_EQ(engine.FindAll("<b>x</b>", 8, true, false, true, 0), -1);
}

TEST(TagPattern, CaretNotationAppliesToBothTags) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompileTagPattern("^M", "^J", false, false, true), 1);
  EXPECT_EQ(Describe(engine), "L(\\x0D) C(0-255){0,0} L(\\x0A)");
}

TEST(Compile, RefusedMainTextDiscardsTheOldPattern) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"abc"}, {}), 1);
  // An empty main text is refused in the same way. The earlier "abc" pattern is gone, and the
  // match list stays empty.
  EXPECT_EQ(engine.CompilePattern({}, {""}, {}), -1);
  EXPECT_EQ(engine.FindAll("abc", 3, true, false, true, 0), -1);
  EXPECT_EQ(engine.match_list().Count(), 0u);
}

TEST(Compile, LongAndSingleByteTextsCompileWhole) {
  PatternEngine engine;
  // A 64 KiB literal is kept as a single element. A lone "^" with nothing after it stays a literal
  // caret.
  const std::string big(64 * 1024, 'q');
  ASSERT_EQ(engine.CompilePattern({}, {big.c_str(), false, true}, {}), 1);
  EXPECT_EQ(engine.elements()[0]->text.size(), big.size());
  ASSERT_EQ(engine.CompilePattern({}, {"^", false, true}, {}), 1);
  EXPECT_EQ(Describe(engine), "L(^)");
}

struct EscapeCase {
  const char* text;
  const char* unescaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << testing::Visible(c.text); }

class UnescapeTable : public ::testing::TestWithParam<EscapeCase> {};

// A backslash is dropped, and a doubled one keeps its second character. So a run of three before
// "b" leaves one backslash and the "b", and a lone backslash leaves nothing.
TEST_P(UnescapeTable, RemovesEscapesKeepingTheSecondOfAPair) {
  std::string text = GetParam().text;
  patterns::Unescape(text);
  EXPECT_EQ(text, GetParam().unescaped);
}

INSTANTIATE_TEST_SUITE_P(Escapes, UnescapeTable,
                         ::testing::Values(EscapeCase{"a\\b", "ab"}, EscapeCase{"a\\\\b", "a\\b"},
                                           EscapeCase{"a\\\\\\b", "a\\b"},
                                           EscapeCase{"\\", ""}, EscapeCase{"abc", "abc"}));

TEST(Carets, EmptyTextAnswersMinusOne) {
  std::string empty;
  EXPECT_EQ(patterns::TranslateCarets(empty), -1);
  std::string text = "x^Iy";
  // The answer is the new length: the four bytes "x^Iy" become the three bytes "x\ty".
  EXPECT_EQ(patterns::TranslateCarets(text), 3);
  EXPECT_EQ(text, "x\ty");
}

TEST(NextUnescapedToken, SkipsEscapedSeparators) {
  const std::string_view text = "a\\|b|c|";
  size_t cursor = 0, start = 0, length = 0;
  std::vector<std::string> items;
  // An escaped separator stays inside its token, backslash included. The trailing separator adds
  // no empty token, and the cursor ends at the text size.
  while (patterns::NextUnescapedToken(text, cursor, text.size(), "|", start, length) == 1)
    items.emplace_back(text.substr(start, length));
  EXPECT_EQ(items, (std::vector<std::string>{"a\\|b", "c"}));
  EXPECT_EQ(cursor, text.size());
}

}  // namespace
}  // namespace tenvik
