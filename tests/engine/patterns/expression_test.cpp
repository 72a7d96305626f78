// The expression parser: pattern text to compiled elements.
#include <gtest/gtest.h>

#include "pattern_test_support.h"

namespace tenvik {
namespace {

using testing::Describe;
using testing::RangeClass;

// One table row: the pattern text, and the Describe string expected for the elements it compiles
// to.
struct ExpressionCase {
  const char* expression;
  const char* elements;
};

// Lets gtest print each parameter by its expression, made readable through Visible.
void PrintTo(const ExpressionCase& c, std::ostream* os) { *os << testing::Visible(c.expression); }

class ExpressionTable : public ::testing::TestWithParam<ExpressionCase> {};

// The classes dig and digit share the range 48-57, so the longest-name-first matching is visible:
// "digit" is never read as "dig" plus "it". The second pattern flag asks for the text to be parsed
// as an expression.
TEST_P(ExpressionTable, ParsesToElements) {
  PatternEngine engine;
  engine.AddClassDefinition(RangeClass("dig", {{48, 57}}));
  engine.AddClassDefinition(RangeClass("digit", {{48, 57}}));
  engine.AddClassDefinition(RangeClass("vowel", {{97, 97}, {101, 101}}));
  ASSERT_EQ(engine.CompilePattern({}, {GetParam().expression, true}, {}), 1);
  EXPECT_EQ(Describe(engine), GetParam().elements) << GetParam().expression;
}

// Brackets after a class name give {minimum,maximum}. A missing bound falls back to 1 or 0, and a
// reversed range such as [5-2] is kept as written. An overlong count saturates at 4294967295.
// Names match regardless of case, and "digits" becomes the class plus a literal s. A backslash
// keeps the name as text. Brackets that are malformed or unclosed stay literal text after the
// class.
INSTANTIATE_TEST_SUITE_P(
    Classes, ExpressionTable,
    ::testing::Values(ExpressionCase{"digit[3]", "C(48-57){3,3}"},
                      ExpressionCase{"!digit", "!C(48-57){1,0}"},
                      ExpressionCase{"digit[x]", "C(48-57){1,0} L([x])"},
                      ExpressionCase{"\\digit", "L(digit)"},
                      ExpressionCase{"\\\\digit", "L(\\) C(48-57){1,0}"},
                      ExpressionCase{"\\!digit", "L(!digit)"},
                      ExpressionCase{"DIGIT", "C(48-57){1,0}"},
                      ExpressionCase{"digits", "C(48-57){1,0} L(s)"},
                      ExpressionCase{"a vowel b", "L(a ) C(97,101){1,0} L( b)"},
                      ExpressionCase{"digit[2-4]", "C(48-57){2,4}"},
                      ExpressionCase{"digit[2-]", "C(48-57){2,0}"},
                      ExpressionCase{"digit[-4]", "C(48-57){1,4}"},
                      ExpressionCase{"digit[]", "C(48-57){1,0}"},
                      ExpressionCase{"digit[-]", "C(48-57){1,0}"},
                      ExpressionCase{"digit[0]", "C(48-57){0,0}"},
                      ExpressionCase{"digit[0-5]", "C(48-57){0,5}"},
                      ExpressionCase{"digit[5-2]", "C(48-57){5,2}"},
                      ExpressionCase{"digit[99999999999999999999]",
                                     "C(48-57){4294967295,4294967295}"},
                      ExpressionCase{"digit[1-2-3]", "C(48-57){1,0} L([1-2-3])"},
                      ExpressionCase{"digit[[2]", "C(48-57){1,0} L([[2])"},
                      ExpressionCase{"digit[2", "C(48-57){1,0} L([2)"},
                      ExpressionCase{"digit2", "C(48-57){1,0} L(2)"}));

INSTANTIATE_TEST_SUITE_P(
    Wildcards, ExpressionTable,
    ::testing::Values(ExpressionCase{"a??b", "L(a) W{2,2} L(b)"},
                      ExpressionCase{"a\\?b", "L(a?b)"},
                      ExpressionCase{"a\\??b", "L(a??b)"},
                      ExpressionCase{"x!?", "L(x) !W{1,1}"},
                      ExpressionCase{"?", "W{1,1}"}));

// Single quotes make a group only when they hold | separators and no empty member. An escaped \|
// adds | as a member. Quotes without a separator, an empty member, or a missing closing quote
// leave the text literal. The parse can start the group at a later quote, as "''a'" shows.
INSTANTIATE_TEST_SUITE_P(
    Groups, ExpressionTable,
    ::testing::Values(ExpressionCase{"'a|b|\\|'[2-4]", "S(ab|){2,4}"},
                      ExpressionCase{"'ab'", "L('ab')"},
                      ExpressionCase{"x'a|b'y", "L(x) S(ab){1,0} L(y)"},
                      ExpressionCase{"!'a'", "!S(a){1,0}"},
                      ExpressionCase{"''a'", "L(') S(a){1,0}"},
                      ExpressionCase{"'a||b'", "L('a||b')"},
                      ExpressionCase{"'a", "L('a)"},
                      ExpressionCase{"\\'a'", "L('a')"},
                      ExpressionCase{"'a|b", "L('a|b)"}));

// Double quotes with | make alternatives; a space inside ("a b") keeps the whole text literal. A
// count bracket after the closing quote is not applied and stays literal. An unclosed or escaped
// opening quote leaves the text literal.
INSTANTIATE_TEST_SUITE_P(
    Alternatives, ExpressionTable,
    ::testing::Values(ExpressionCase{"x\"a|b\"y", "L(x) A(a|b) L(y)"},
                      ExpressionCase{"x\"a b\"y", "L(x\"a b\"y)"},
                      ExpressionCase{"!\"one|two\"", "!A(one|two)"},
                      ExpressionCase{"\"a||\\|b\"", "A(a||b)"},
                      ExpressionCase{"\"\"ab\"", "L(\") A(ab)"},
                      ExpressionCase{"\"a", "L(\"a)"},
                      ExpressionCase{"\\\"a\"", "L(\"a\")"},
                      ExpressionCase{"\"a\"[2]", "A(a) L([2])"},
                      ExpressionCase{"\"|\"", "A()"}));

// With no class definitions, a name and its bracket are plain literal text.
TEST(Expression, WithoutClassesNamesStayText) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"digit[2]", true}, {}), 1);
  EXPECT_EQ(Describe(engine), "L(digit[2])");
}

// The third flag turns ^M into the control byte 0x0D before escapes are read, while \^M stays the
// two characters ^M.
TEST(Expression, CaretsAreTranslatedBeforeTheParserReadsTheEscapes) {
  PatternEngine engine;
  ASSERT_EQ(engine.CompilePattern({}, {"^M\\^M\"a|x\"", true, true}, {}), 1);
  EXPECT_EQ(Describe(engine), "L(\\x0D^M) A(a|x)");
  // A control code between the double quotes makes them no group.
  ASSERT_EQ(engine.CompilePattern({}, {"\"^I|x\"", true, true}, {}), 1);
  EXPECT_EQ(Describe(engine), "L(\"\\x09|x\")");
}

// An empty stretch parses to 0 elements and leaves the output list untouched.
TEST(Expression, ParseExpressionOfAnEmptyStretchAppendsNothing) {
  PatternEngine engine;
  PatternEngine::ElementList out;
  EXPECT_EQ(engine.ParseExpression("", out), 0);
  EXPECT_TRUE(out.empty());
}

// Definitions are kept sorted by name length, longest first. Here ab, added before yz with the
// same length, stays ahead of it.
TEST(Expression, ClassListStaysLongestNameFirst) {
  PatternEngine engine;
  for (const char* name : {"ab", "abcd", "x", "abc", "yz"})
    engine.AddClassDefinition(RangeClass(name, {{1, 2}}));
  std::string names;
  for (const auto& c : engine.class_definitions()) names += c.name + " ";
  EXPECT_EQ(names, "abcd abc ab yz x ");
}

}  // namespace
}  // namespace tenvik
