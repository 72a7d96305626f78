// Painting the layout through the drawing surface, and the scroll bars.
#include <gtest/gtest.h>

#include "view/view_fixture.h"

namespace tenvik {
namespace {

using testing::RecordingSurface;
using testing::ViewTest;

// Helpers that read back what the view drew into the fixture's RecordingSurface (surface_).
class ViewPaintTest : public ViewTest {
 protected:
  // Joins count copies of line with "\r\n" between them and none after, since the resize drops the
  // last separator; for example, Lines(2, "abc") gives "abc\r\nabc". Callers pass at least one
  // line.
  static std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    text.resize(text.size() - 2);
    return text;
  }
  // Throws instead of dereferencing a null record, so a missing draw fails the test with the bytes
  // named in the message.
  const RecordingSurface::Text& Drawn(const std::string& bytes) {
    const RecordingSurface::Text* text = surface_.Find(bytes);
    if (text == nullptr) throw std::runtime_error("not drawn: " + bytes);
    return *text;
  }
  // The x of each vertical rule the surface recorded, in drawing order.
  std::vector<int32_t> RuleXs() const {
    std::vector<int32_t> xs;
    for (const auto& line : surface_.lines) xs.push_back(line.x);
    return xs;
  }
};

TEST_F(ViewPaintTest, GutterAndRulesForTheWidestCharacter) {
  // Giving the digits a width of their own (7 pixels) lets the assertions below show that the
  // gutter is sized from the digits' measured width.
  for (char digit = '0'; digit <= '9'; ++digit) surface_.byte_width[digit] = 7;
  Attach();

  // 120 lines: the gutter is one widest character plus "120" (21 pixels).
  Build(Lines(120, "abc"), {});
  // With the third argument set to 1, each row also carries its line number before the text; the
  // calls that pass 0 get rows of text only.
  ASSERT_EQ(api::paint_view(0, 0, 1, 0), 0);
  EXPECT_EQ(RuleXs(), std::vector<int32_t>({24}));
  EXPECT_EQ(surface_.lines[0].top, 0);
  EXPECT_EQ(surface_.lines[0].bottom, 390);
  EXPECT_EQ(surface_.lines[0].colour, surface_.palette.grey_text);
  const auto first_row = surface_.TextsAt(0);
  ASSERT_EQ(first_row.size(), 2u);
  EXPECT_EQ(first_row[0].bytes, "1");
  EXPECT_EQ(first_row[0].x, 0);
  EXPECT_EQ(first_row[0].background, surface_.palette.window);
  EXPECT_EQ(first_row[0].colour, surface_.palette.grey_text);
  EXPECT_EQ(first_row[1].x, 37) << "text starts one character behind the gutter";
  EXPECT_EQ(surface_.fonts.back(), ViewFont::Proportional);

  // 120 rows of 16 bytes: the rules frame the gutter, the digits and the characters.
  surface_.ClearDrawing();
  // The fourth argument lays the same count of bytes out as hex rows of 16 bytes, and the gutter
  // rule moves to 29.
  Build(std::string(120 * 16, 'z'), {}, "\r\n", 16);
  ASSERT_EQ(api::paint_view(0, 0, 1, 0), 0);
  // The digits start at 37 (one 8-pixel gap after the rule at 29), and the 16 bytes take 3 columns
  // each, so 48 columns of 8 pixels end at 421, where the second rule stands. The characters begin
  // one gap later, and the third rule follows 1 + 16 + 1 = 18 cells after the second.
  const int32_t text_start = 48 * 8 + 29 + 8;
  EXPECT_EQ(RuleXs(), std::vector<int32_t>({29, text_start, text_start + 18 * 8}));
  EXPECT_EQ(surface_.TextsAt(0)[1].x, 37) << "digits";
  EXPECT_EQ(surface_.TextsAt(0)[2].x, text_start + 8) << "characters";
  EXPECT_EQ(surface_.fonts.back(), ViewFont::Fixed);
}

// With rows 13 pixels high, 100 / 13 leaves 7 whole rows: the partly visible eighth row is not
// drawn, and the first line stays at the requested 2 because 20 lines don't fit.
TEST_F(ViewPaintTest, OnlyWholeLinesOfThePageArePainted) {
  surface_.client = {0, 0, 640, 100};
  Attach();
  Build(Lines(20, "abc"), {});
  api::paint_view(2, 0, 0, 0);
  EXPECT_EQ(api::get_view_page_lines(), 7);
  EXPECT_EQ(surface_.texts.size(), 7u);
  EXPECT_EQ(surface_.texts.front().bytes, "abc");
  EXPECT_EQ(surface_.texts.back().top, 6 * 13);
  EXPECT_EQ(api::get_view_first_line(), 2);
}

TEST_F(ViewPaintTest, WhenEveryLineFitsPaintingStartsAtTheTop) {
  Attach();
  for (int32_t width : {0, 4}) {
    Build(Lines(5, "abc"), {}, "\r\n", width);
    surface_.ClearDrawing();
    api::paint_view(3, 0, 0, 0);
    EXPECT_EQ(api::get_view_first_line(), 0) << width;
    EXPECT_EQ(surface_.bar(ViewScrollBar::Vertical).position, 0) << width;
    EXPECT_EQ(surface_.texts.front().top, 0) << width;
  }
}

// The background fill must come before any text, whether painting from the top or from
// mid-document, and it covers the whole client area in the window colour.
TEST_F(ViewPaintTest, TheClientIsFilledBeforeAnythingIsDrawn) {
  Attach();
  Build(Lines(100, "abc"), {});
  for (int32_t first_line : {0, 50}) {
    surface_.ClearDrawing();
    api::paint_view(first_line, 0, 1, 0);
    const auto& calls = surface_.calls;
    const auto fill = std::find(calls.begin(), calls.end(), "FillRect");
    const auto text = std::find(calls.begin(), calls.end(), "DrawText");
    ASSERT_NE(fill, calls.end());
    EXPECT_LT(fill, text);
    EXPECT_EQ(surface_.fills[0].rect, surface_.client);
    EXPECT_EQ(surface_.fills[0].colour, surface_.palette.window);
  }
}

// With 4 bytes per row, "ABCD" is drawn as "41 42", then the match "43 44". The segments take
// columns 0 to 4 and 6 to 10.
TEST_F(ViewPaintTest, HexRowsFromAFirstColumn) {
  surface_.client = {0, 0, 80, 390};  // narrower than a whole row
  Attach();
  Build("ABCDEFGH", {{2, 2}}, "\r\n", 4);
  // The row's first segment "41 42", then the match "43 44".
  api::paint_view(0, 1, 0, 0);
  EXPECT_EQ(surface_.TextsAt(0)[0].bytes, "1 42") << "the first digit is hidden";
  EXPECT_EQ(surface_.TextsAt(0)[0].x, 0);

  surface_.ClearDrawing();
  // From column 5, the blank column is skipped, so "43 44" starts at (6 − 5) × 8 = 8.
  api::paint_view(0, 5, 0, 0);  // on the blank between the two segments
  const auto row = surface_.TextsAt(0);
  EXPECT_EQ(row[0].bytes, "43 44");
  EXPECT_EQ(row[0].x, 8) << "the blank stays as a gap";
}

// All four bytes fit in one row of 4 hex cells: "61" at column 0, "C3 A9" at column 3 and "01" at
// column 9.
TEST_F(ViewPaintTest, CharactersStandUnderTheirDigits) {
  // "a", then "é" in two bytes as a match, then a control byte.
  const std::string text = "a\xC3\xA9\x01";
  Attach();
  Build(text, {{1, 2}}, "\r\n", 4);
  api::paint_view(0, 0, 0, 0);
  // Four bytes × 3 columns × 8 pixels, plus an 8-pixel gap, is 104, where the character cells
  // start. The match takes byte cells 1 and 2, and the control byte takes cell 3, at 104 + 24.
  const int32_t cells = 3 * 4 * 8 + 8;  // where the character area begins
  EXPECT_EQ(Drawn("61").x, 0);
  EXPECT_EQ(Drawn("C3 A9").x, 3 * 8);
  EXPECT_EQ(Drawn("01").x, 9 * 8);
  const auto& match = Drawn("\xC3\xA9");
  EXPECT_EQ(match.x, cells + 8);
  EXPECT_EQ(match.width, 16) << "each byte is one cell";
  EXPECT_EQ(match.glyphs, ViewGlyphs::Cells);
  EXPECT_EQ(Drawn("\x01").x, cells + 24);

  // As text the two bytes make one character.
  surface_.ClearDrawing();
  // Built without a hex width, the two bytes decode to one 8-pixel character drawn as text.
  Build(text, {{1, 2}});
  api::paint_view(0, 0, 0, 0);
  EXPECT_EQ(Drawn("\xC3\xA9").width, 8);
  EXPECT_EQ(Drawn("\xC3\xA9").glyphs, ViewGlyphs::Text);
}

// The client is wide enough for all 9002 columns, so the segment "b" must start at column 9000 (x
// 72000) even though the segment before it is 9000 bytes long.
TEST_F(ViewPaintTest, AVeryLongSegmentStillMovesTheNextOneRight) {
  surface_.client = {0, 0, 100000, 390};
  Attach();
  Build(std::string(9000, 'a') + "bc", {{0, 9000}, {9000, 1}});
  api::paint_view(0, 0, 0, 0);
  EXPECT_EQ(Drawn("b").x, 9000 * 8);
  // A hit test finds matches by the x positions of the last paint: 72004 falls inside "b", and 100
  // falls inside the long match.
  EXPECT_EQ(api::hit_test_view(9000 * 8 + 4, 5), 1);
  EXPECT_EQ(api::hit_test_view(100, 5), 0) << "the long match itself can be hit";
}

// A single line of five million bytes: painting stops at the right edge, so fewer than 1000 bytes
// are drawn.
TEST_F(ViewPaintTest, ALineIsDrawnNoFurtherThanTheRightEdge) {
  Attach();
  const size_t size = 5'000'000;
  Build(std::string(size, 'q'), {{size - 3, 3}});
  api::paint_view(0, 0, 1, 0);
  EXPECT_LT(surface_.BytesDrawn(), 1000u);
  EXPECT_EQ(api::hit_test_view(300, 5), -1) << "the match lies far off the page";

  surface_.ClearDrawing();
  // Starting at column size − 10 leaves the last 10 bytes on the page. The match begins at column
  // size − 3, so 7 columns in, x 57 hits it.
  api::paint_view(0, static_cast<int32_t>(size - 10), 0, 0);
  EXPECT_EQ(surface_.BytesDrawn(), 10u);
  EXPECT_EQ(api::hit_test_view(7 * 8 + 1, 5), 0);
}

TEST_F(ViewPaintTest, ALineShorterThanTheFirstColumnShowsOnlyItsNumber) {
  surface_.client = {0, 0, 200, 390};
  Attach();
  Build("ab\r\n" + std::string(100, 'c'), {});
  api::paint_view(0, 50, 1, 0);
  const auto first = surface_.TextsAt(0);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].bytes, "1");
  EXPECT_EQ(surface_.TextsAt(13)[1].bytes, std::string(50, 'c'));
}

// The bars are sized when the view is attached after a build: 100 lines and 200 columns.
TEST_F(ViewPaintTest, ScrollBarsFollowTheLayoutAndThePaint) {
  Build(Lines(100, std::string(200, 'x')), {});
  Attach();
  EXPECT_EQ(surface_.bar(ViewScrollBar::Vertical).maximum, 100);
  EXPECT_EQ(surface_.bar(ViewScrollBar::Horizontal).maximum, 200);

  // 30 lines of 80 columns: each bar stops where its last page begins.
  EXPECT_EQ(api::paint_view(95, 190, 0, 0), 121);
  int32_t vertical = -5, horizontal = -5;
  EXPECT_EQ(api::get_view_scroll_pos(&vertical, &horizontal), 1);
  EXPECT_EQ(vertical, 71);
  EXPECT_EQ(horizontal, 121);
  EXPECT_EQ(api::get_view_first_line(), 95);
  EXPECT_EQ(api::get_view_first_column(), 190);

  // The track position is read from the bar's track field, and a null pointer for the vertical
  // slot is accepted.
  surface_.bar(ViewScrollBar::Horizontal).track = 44;
  EXPECT_EQ(api::get_view_track_pos(nullptr, &horizontal), 1);
  EXPECT_EQ(horizontal, 44);
  // When a bar can't be read, the whole query answers -1.
  surface_.bar(ViewScrollBar::Vertical).readable = false;
  EXPECT_EQ(api::get_view_scroll_pos(&vertical, nullptr), -1);

  // A repaint keeps the place and leaves the bars alone.
  surface_.ClearDrawing();
  // From column 190, a 200-byte line leaves 10 bytes to draw.
  EXPECT_EQ(api::repaint_view(0, 0, 0), 1);
  EXPECT_EQ(std::count(surface_.calls.begin(), surface_.calls.end(), "SetScrollPage"), 0);
  EXPECT_EQ(surface_.texts.front().bytes, std::string(10, 'x'));

  // A build on an attached view resets the bar ranges.
  Build(Lines(3, "abc"), {});
  EXPECT_EQ(surface_.bar(ViewScrollBar::Vertical).maximum, 3) << "a build sets the ranges";
}

TEST_F(ViewPaintTest, TheSurfacePaletteColoursTheView) {
  // Before a surface is attached, the view uses its own palette with a white plain background.
  Build("abc", {{1, 1}});
  EXPECT_EQ(view().colours().of(ViewRole::Plain).background, 0xFFFFFFu) << "built-in palette";
  Attach();
  api::paint_view(0, 0, 0, 0);
  // Once the view is attached, plain text uses the window colours and a match uses grey_text on
  // window.
  EXPECT_EQ(Drawn("a").background, surface_.palette.window);
  EXPECT_EQ(Drawn("a").colour, surface_.palette.window_text);
  EXPECT_EQ(Drawn("b").background, surface_.palette.grey_text);
  EXPECT_EQ(Drawn("b").colour, surface_.palette.window);
}

TEST_F(ViewPaintTest, ADetachedSurfaceIsNeverTouchedAgain) {
  Attach();
  Build(Lines(10, "abc"), {{0, 1}});
  RecordingSurface other;
  // The second surface replaces the first one.
  ASSERT_EQ(api::attach_view_window(static_cast<ViewSurface*>(&other)), 1);
  // Attaching null answers -1, and afterwards neither surface receives any call: painting and bar
  // queries answer -1, while building and resetting still answer 1.
  EXPECT_EQ(api::attach_view_window(nullptr), -1);
  surface_.calls.clear();
  other.calls.clear();
  int32_t position = 0;
  EXPECT_EQ(api::paint_view(0, 0, 1, 0), -1);
  EXPECT_EQ(api::repaint_view(0, 1, 0), -1);
  EXPECT_EQ(api::get_view_scroll_pos(&position, &position), -1);
  EXPECT_EQ(api::get_view_track_pos(&position, &position), -1);
  EXPECT_EQ(api::build_match_view("\n", 0), 1);
  EXPECT_EQ(api::reset_view(), 1);
  EXPECT_TRUE(surface_.calls.empty());
  EXPECT_TRUE(other.calls.empty());
}

TEST_F(ViewPaintTest, TextLoadedSinceTheBuildIsNotRead) {
  Attach();
  Build(Lines(3, "abcdef"), {{1, 2}});
  const std::string other = "x";
  // The engine's text changes after the build, and painting then draws only the three line
  // numbers. No text is drawn, and no match can be hit.
  engine().find_engine->SetText(other);
  surface_.ClearDrawing();
  api::paint_view(0, 0, 1, 0);
  ASSERT_EQ(surface_.texts.size(), 3u) << "the line numbers only";
  EXPECT_EQ(surface_.texts[2].bytes, "3");
  EXPECT_EQ(api::hit_test_view(8 + 29 + 12, 5), -1);
}

TEST_F(ViewPaintTest, ASurfaceThatCannotPaintNowIsLeftAlone) {
  // While the surface reports that it can't paint, a repaint answers -1, draws nothing and never
  // calls EndPaint.
  surface_.can_paint = false;
  Attach();
  Build("abc", {});
  surface_.ClearDrawing();
  EXPECT_EQ(api::repaint_view(0, 0, 0), -1);
  EXPECT_TRUE(surface_.texts.empty());
  EXPECT_EQ(std::count(surface_.calls.begin(), surface_.calls.end(), "EndPaint"), 0);
}

}  // namespace
}  // namespace tenvik
