// Laying the searched text out as text lines and as hexadecimal rows.
#include <gtest/gtest.h>

#include "view/view_fixture.h"

namespace tenvik {
namespace {

using testing::GivenMatch;
using testing::ViewTest;
using Lines = std::vector<std::string>;

class ViewLayoutTest : public ViewTest {};

struct TextCase {
  const char* name;
  std::string text;
  std::string separator;
  std::vector<GivenMatch> matches;
  Lines expected;
};

TEST_F(ViewLayoutTest, TextLinesSegmentsAndGroups) {
  // Separator bytes are never shown. {1,4} covers b, CR, LF and c, so each line keeps one matched
  // byte. {1,3} ends at the separator and leaves a zero-length M0 at the start of line two. {2,2}
  // lies wholly inside the separator and draws nothing, yet the next match is still M1. In {1,3}
  // {2,3}, M0 takes bytes 1 to 3, so M1 keeps only byte 4.
  const TextCase cases[] = {
      {"one line", "abc", "\r\n", {}, {"P@0+3"}},
      {"closing separator adds an empty line", "abc\r\n", "\r\n", {}, {"P@0+3", ""}},
      {"only a separator", "\r\n", "\r\n", {}, {"", ""}},
      {"separator never found", "a\nb", "\r\n", {}, {"P@0+3"}},
      {"line feed separator", "a\nbc", "\n", {{2, 1}}, {"P@0+1", "*M0@0+1 P@1+1"}},
      {"match crossing a line end", "ab\r\ncd", "\r\n", {{1, 4}},
       {"*P@0+1 M0@1+1", "*M0@0+1 P@1+1"}},
      {"match ending with the separator", "ab\r\ncd", "\r\n", {{1, 3}},
       {"*P@0+1 M0@1+1", "*M0@0+0 P@0+2"}},
      {"match inside a separator keeps later numbers", "ab\r\ncd", "\r\n", {{2, 2}, {4, 1}},
       {"*P@0+2", "*M1@0+1 P@1+1"}},
      {"empty match", "abc", "\r\n", {{1, 0}}, {"*P@0+1 M0@1+0 P@1+2"}},
      {"overlapping matches keep one owner per byte", "abcdef", "\r\n", {{1, 3}, {2, 3}},
       {"*P@0+1 M0@1+3 M1@4+1 P@5+1"}},
      {"match beyond the text is cut", "abc", "\r\n", {{2, 50}}, {"*P@0+2 M0@2+1"}},
  };
  for (const TextCase& c : cases) {
    // Each Build loads the text again, so no case sees the state of another.
    Build(c.text, c.matches, c.separator);
    EXPECT_EQ(Describe(), c.expected) << c.name;
  }
}

TEST_F(ViewLayoutTest, EveryMatchHasTheGroupOfItsListPosition) {
  Build("ab\r\ncd\r\n", {{2, 2}, {4, 1}, {5, 3}});
  const ViewLayout& layout = view().layout();
  ASSERT_EQ(layout.groups.size(), 3u);
  EXPECT_EQ(layout.groups[0].segment_count, 0u) << "wholly inside a separator";
  EXPECT_EQ(layout.groups[1].segment_count, 1u);
  EXPECT_EQ(layout.groups[2].segment_count, 1u) << "ends with the closing separator";
  EXPECT_EQ(layout.groups[2].line, 1u);
  EXPECT_EQ(layout.groups[2].column, 1u);
}

TEST_F(ViewLayoutTest, LongestLineAndLineCount) {
  Build("ab\r\nabcdef\r\nabc", {});
  // The longest line is counted in bytes without its separator: "abcdef" gives 6.
  EXPECT_EQ(api::get_view_line_count(), 3);
  EXPECT_EQ(api::get_view_longest_line(), 6);
}

TEST_F(ViewLayoutTest, ExcludedAreasBesideAndAroundTheMatches) {
  const std::vector<GivenMatch> excluded = {{2, 2}};
  Load("aaXXbb", {{0, 2}}, &excluded);
  ASSERT_EQ(api::build_match_view(nullptr, 0), 1);
  EXPECT_EQ(Describe(), Lines({"*M0@0+2 X@2+2 P@4+2"}));

  // Inside: the text outside the exclusion matches is the excluded area.
  Load("aaXXbb", {{2, 1}}, &excluded);
  // The second argument switches exclusion to inside mode.
  ASSERT_EQ(api::build_match_view(nullptr, 1), 1);
  EXPECT_EQ(Describe(), Lines({"*X@0+2 M0@2+1 P@3+1 X@4+2"}));

  // Without an exclusion engine the inside flag changes nothing.
  Load("aaXXbb", {{2, 1}});
  ASSERT_EQ(api::build_match_view(nullptr, 1), 1);
  EXPECT_EQ(Describe(), Lines({"*P@0+2 M0@2+1 P@3+3"}));
}

TEST_F(ViewLayoutTest, HexRowsCutMatchesAtRowEnds) {
  // Forty bytes in rows of 16 give rows of 16, 16 and 8. Match {14,4} covers columns 14 and 15 of
  // the first row and 0 and 1 of the next, and the empty match at 30 draws nothing.
  Build(std::string(40, 'x'), {{14, 4}, {30, 0}}, "\r\n", 16);
  EXPECT_EQ(Describe(), Lines({"*P@0+14 M0@14+2", "*M0@0+2 P@2+14", "P@0+8"}));
  EXPECT_EQ(api::get_view_longest_line(), 66);
  EXPECT_EQ(api::get_view_line_count(), 3);
  EXPECT_EQ(view().layout().groups[1].segment_count, 0u) << "an empty match keeps its group";

  Build("abcd", {{1, 2}}, "\r\n", 1);
  EXPECT_EQ(Describe(), Lines({"P@0+1", "*M0@0+1", "*M0@0+1", "P@0+1"}));
  EXPECT_EQ(view().layout().groups[0].segment_count, 2u);
  EXPECT_EQ(view().layout().groups[0].line, 1u);
}

TEST_F(ViewLayoutTest, RowsOfOneByteCostNoMoreThanTheirMatches) {
  const size_t size = 8 << 20;
  // 8 MiB in rows of one byte keeps no segments and one stretch, so the size of the layout follows
  // the matches and not the row count.
  Build(std::string(size, 'r'), {{size / 2, 3}}, "\r\n", 1);
  EXPECT_EQ(api::get_view_line_count(), static_cast<int32_t>(size));
  EXPECT_TRUE(view().layout().segments.empty());
  EXPECT_EQ(view().layout().stretches.size(), 1u);
}

TEST_F(ViewLayoutTest, SeparatorIsCrLfUntilTheViewerSetsAnother) {
  char buffer[8];
  EXPECT_EQ(api::get_view_separator(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "\r\n");
  Build("a\nb", {}, "");
  EXPECT_EQ(api::get_view_line_count(), 1) << "CR LF at the first build";
  ASSERT_EQ(api::build_match_view("\n", 0), 1);
  ASSERT_EQ(api::build_match_view("", 0), 1);
  EXPECT_EQ(api::get_view_line_count(), 2) << "an empty separator keeps the stored one";
  EXPECT_EQ(api::reset_view(), 1);
  EXPECT_EQ(api::get_view_separator(buffer, 2), 1);
  EXPECT_STREQ(buffer, "\n") << "a reset keeps the separator";
  // A reset forgets the text, so the build is refused; the CR LF it was given is still stored, as
  // the next check shows.
  ASSERT_EQ(api::build_match_view("\r\n", 0), -1) << "a reset forgets the text";
  buffer[0] = 'x';
  // CR LF plus its NUL needs three bytes, so a two-byte buffer is refused and left holding an
  // empty string.
  EXPECT_EQ(api::get_view_separator(buffer, 2), -1) << "no room for its NUL";
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ViewLayoutTest, BuildRefusesWithoutTextAndLeavesTheLayout) {
  Build("abc", {{0, 1}});
  engine().find_engine->SetText("");
  // A refused build keeps the earlier layout of one line and writes no error record.
  EXPECT_EQ(api::build_match_view(nullptr, 0), -1);
  EXPECT_EQ(api::get_view_line_count(), 1);
  view().SetSources(nullptr, nullptr);
  EXPECT_EQ(api::build_match_view(nullptr, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(ViewLayoutTest, InterruptedBuildLeavesAnEmptyLayout) {
  Build("x\r\n", {});
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line\r\n";
  // 300 lines give the build enough work to poll the host, and the answer 1 cancels it.
  Load(many, {});
  host().interrupt_answers = {1};
  EXPECT_EQ(api::build_match_view(nullptr, 0), -1);
  // The cancel empties the layout, and the line from the earlier build is gone as well.
  EXPECT_EQ(api::get_view_line_count(), 0);
  EXPECT_EQ(api::get_view_longest_line(), 0);
  EXPECT_GE(host().interrupt_polls, 1);
}

TEST_F(ViewLayoutTest, HexWidthOutsideItsRangeIsRefused) {
  const struct {
    int32_t width;
    int32_t answer;
  } cases[] = {{0, 1}, {16, 1}, {1024, 1}, {-1, -1}, {1025, -1}, {INT32_MAX, -1}, {INT32_MIN, -1}};
  for (const auto& c : cases) {
    // Setting 7 before each case shows that a refused width leaves the previous width in place.
    ASSERT_EQ(api::set_view_hex_width(7), 1);
    EXPECT_EQ(api::set_view_hex_width(c.width), c.answer) << c.width;
    EXPECT_EQ(api::get_view_hex_width(), c.answer == 1 ? c.width : 7) << c.width;
  }
}

}  // namespace
}  // namespace tenvik
