// The current match, kept and dropped colours, the hit test, and the view
// exports as the viewer binds them.
#include <gtest/gtest.h>

#include <set>

#include "view/view_fixture.h"

namespace tenvik {
namespace {

using testing::ViewTest;

class ViewSelectionTest : public ViewTest {
 protected:
  // The background the view last drew the bytes with.
  ViewColour Background(const std::string& bytes) {
    const auto* text = surface_.Find(bytes);
    return text != nullptr ? text->background : 0xDEADBEEF;
  }
  void Repaint() {
    surface_.ClearDrawing();
    ASSERT_EQ(api::repaint_view(0, 0, 0), 1);
  }
  static constexpr ViewColour kRed = 0xFF0000;
};

TEST_F(ViewSelectionTest, SelectionAnswersWhereToPaintFrom) {
  // 100 lines of 200 bytes; a page of 30 lines and 80 columns.
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::string(200, 'x') + "\r\n";
  const size_t line = 202;
  Attach();
  Build(text, {{line + 10, 1}, {2 * line + 100, 1}, {3 * line + 5, 1}, {40 * line, 1}});
  int32_t at[2] = {-1, -1};

  api::paint_view(0, 0, 0, 0);
  EXPECT_EQ(api::select_view_match(3, at), 1);
  EXPECT_EQ(at[0], 40);
  api::paint_view(40, 0, 0, 0);
  EXPECT_EQ(api::select_view_match(3, at), 1);
  EXPECT_EQ(at[0], 40) << "already on the page";

  const struct {
    int32_t page_column;
    int32_t match;
    int32_t line, column;
  } cases[] = {
      {0, 0, 0, 0},     // column 10 lies within the first page width
      {0, 1, 0, 100},   // column 100 is off the page
      {30, 1, 0, 30},   // column 100 is on the page that starts at 30
  };
  for (const auto& c : cases) {
    api::paint_view(0, c.page_column, 0, 0);
    ASSERT_EQ(api::select_view_match(c.match, at), 1);
    EXPECT_EQ(at[0], c.line) << c.match << " from " << c.page_column;
    EXPECT_EQ(at[1], c.column) << c.match << " from " << c.page_column;
  }

  EXPECT_EQ(api::select_view_match(4, at), -1);
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 0);
  EXPECT_EQ(api::select_view_match(0, nullptr), -1);
}

TEST_F(ViewSelectionTest, ColoursFollowSelectionAndStateChanges) {
  Attach();
  Build("m0 m1 m2", {{0, 2}, {3, 2, 0}, {6, 2}});
  const ViewColour kept = surface_.palette.grey_text;
  const ViewColour plain = surface_.palette.window;
  int32_t at[2];
  Repaint();
  EXPECT_EQ(Background("m0"), kept);
  EXPECT_EQ(Background("m1"), plain) << "a dropped match is laid out dropped";

  api::select_view_match(0, at);
  api::select_view_match(2, at);
  Repaint();
  EXPECT_EQ(Background("m0"), kept);
  EXPECT_EQ(Background("m2"), kRed);

  // Flipping every match: the current one keeps its red until cleared.
  EXPECT_EQ(api::set_view_match_state(-1, -1), 0);
  Repaint();
  EXPECT_EQ(Background("m0"), plain);
  EXPECT_EQ(Background("m1"), kept);
  EXPECT_EQ(Background("m2"), kRed);
  EXPECT_EQ(api::clear_view_match(), 1);
  Repaint();
  EXPECT_EQ(Background("m2"), plain);

  EXPECT_EQ(api::set_view_match_state(1, 2), -1);
  EXPECT_EQ(api::set_view_match_state(3, 1), -1);
  EXPECT_EQ(api::set_view_match_state(-2, 1), -1);
  EXPECT_EQ(api::set_view_match_state(1, 0), 0);
  Repaint();
  EXPECT_EQ(Background("m1"), plain);
}

TEST_F(ViewSelectionTest, ARebuildKeepsDroppedMatchesDroppedAndTheCurrentOneCurrent) {
  Attach();
  Build("m0\nm1\nm2", {{0, 2}, {3, 2, 0}, {6, 2}});
  int32_t at[2];
  api::select_view_match(2, at);
  for (const char* separator : {"\n", "\r\n"}) {
    ASSERT_EQ(api::build_match_view(separator, 0), 1);
    Repaint();
    EXPECT_EQ(Background("m0"), surface_.palette.grey_text) << separator;
    EXPECT_EQ(Background("m1"), surface_.palette.window) << separator;
    EXPECT_EQ(Background("m2"), kRed) << separator;
  }
  ASSERT_EQ(api::set_view_hex_width(4), 1);
  ASSERT_EQ(api::build_match_view(nullptr, 0), 1);
  Repaint();
  // m1 crosses the end of the first row of four bytes.
  EXPECT_EQ(Background("6D"), surface_.palette.window);
  EXPECT_EQ(Background("31"), surface_.palette.window);
  EXPECT_EQ(Background("6D 32"), kRed);
}

TEST_F(ViewSelectionTest, StatesOfAViewWithoutMatches) {
  EXPECT_EQ(api::set_view_match_state(-1, 1), 0);
  EXPECT_EQ(api::clear_view_match(), 1);
}

TEST_F(ViewSelectionTest, HitTestInsideBetweenAndBeyondSegments) {
  const std::vector<testing::GivenMatch> excluded = {{12, 4}};
  Attach();
  // Line 0: an empty match at 0, a match on "MATCH"; line 1: an excluded area.
  Load("aa MATCH bb\nEXCL", {{0, 0}, {3, 5}}, &excluded);
  ASSERT_EQ(api::build_match_view("\n", 0), 1);
  api::paint_view(0, 0, 0, 0);
  const struct {
    int32_t x, y, match;
  } cases[] = {
      {3 * 8 + 1, 5, 1},    // inside
      {3 * 8, 0, 1},        // on its top left corner
      {8 * 8, 12, 1},       // on its right edge
      {0, 5, -1},           // the empty match is never hit
      {2 * 8 + 3, 5, -1},   // plain text before it
      {9 * 8 + 3, 5, -1},   // plain text after it
      {500, 5, -1},         // beyond the line
      {10, 20, -1},         // the excluded area
      {10, 300, -1},        // below the last line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api::hit_test_view(c.x, c.y), c.match) << c.x << "," << c.y;
  }
}

TEST_F(ViewSelectionTest, HitTestOnDigitsAndCharacters) {
  Attach();
  Build("abcdefgh", {{2, 2}}, "\r\n", 8);
  api::paint_view(0, 0, 0, 0);
  EXPECT_EQ(api::hit_test_view(6 * 8 + 1, 5), 0) << "its digits";
  EXPECT_EQ(api::hit_test_view((24 + 1 + 2) * 8 + 1, 5), 0) << "its characters";
  EXPECT_EQ(api::hit_test_view(1, 5), -1);
  EXPECT_EQ(api::build_match_view(nullptr, 0), 1);
  EXPECT_EQ(api::hit_test_view(6 * 8 + 1, 5), -1) << "nothing painted since the build";
}

TEST_F(ViewSelectionTest, EveryViewExportIsInTheTable) {
  std::set<int32_t> numbers;
  const TvExportTable& table = ExportTable();
  for (int32_t i = 0; i < table.count; ++i) numbers.insert(table.entries[i].number);
  for (int32_t number : {79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 98, 108, 109, 110, 113, 114,
                         115, 117}) {
    EXPECT_TRUE(numbers.count(number)) << number;
  }
}

TEST_F(ViewSelectionTest, WithoutAViewEveryExportAnswersMinusOneSilently) {
  ASSERT_EQ(api::Terminate(), 1);
  int32_t pair[2];
  char buffer[8];
  const int32_t answers[] = {
      api::get_view_line_count(),         api::get_view_longest_line(),
      api::get_view_first_line(),         api::select_view_match(0, pair),
      api::paint_view(0, 0, 0, 0),        api::get_view_page_lines(),
      api::get_view_first_column(),       api::hit_test_view(0, 0),
      api::repaint_view(0, 0, 0),         api::build_match_view("\n", 0),
      api::clear_view_match(),            api::set_view_match_state(-1, 1),
      api::reset_view(),                  api::set_view_hex_width(16),
      api::get_view_hex_width(),          api::attach_view_window(&surface_),
      api::get_view_scroll_pos(pair, pair), api::get_view_track_pos(pair, pair),
      api::get_view_separator(buffer, 8),
  };
  for (int32_t answer : answers) EXPECT_EQ(answer, -1);
  EXPECT_TRUE(surface_.calls.empty());
  EXPECT_EQ(ErrorRecordCount(), 0);
}

}  // namespace
}  // namespace tenvik
