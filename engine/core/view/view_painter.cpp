/*
 * Paints one page of a layout onto the surface between BeginPaint and EndPaint. Painter first
 * measures the font, gutter and page size into page_, which may reset the requested place to 0. It
 * then walks the page's lines: text lines draw their segments from the first visible column, and
 * hexadecimal rows draw digits and then cells. Each find match is recorded in page_.painted with
 * the rectangles it was drawn in, and the hit test reads these later.
 */
#include "view/view_painter.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tenvik {

namespace {

// Columns per page when the gutter alone is wider than the window.
constexpr size_t kUnlimitedColumns = std::numeric_limits<int32_t>::max();

// Coordinates are kept in 64 bits and clamped only when handed to the surface, so far-off
// positions stop at the int32 limits instead of wrapping.
int32_t ToPixel(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Bytes of the form 10xxxxxx continue a UTF-8 sequence.
bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Ends EndPaint whatever happens while painting.
class PaintScope {
 public:
  explicit PaintScope(ViewSurface& surface) : surface_(surface), open_(surface.BeginPaint()) {}
  ~PaintScope() {
    if (!open_) return;
    // A destructor must not throw, so any exception from EndPaint is swallowed.
    try {
      surface_.EndPaint();
    } catch (...) {
    }
  }
  bool open() const { return open_; }

 private:
  ViewSurface& surface_;
  bool open_;
};

class Painter {
 public:
  Painter(ViewSurface& surface, const PaintRequest& request, ViewPage& page)
      : s_(surface), r_(request), page_(page), client_(surface.ClientRect()) {}

  void Paint() {
    // The whole client area is cleared first, so space below the last line shows the plain
    // background.
    s_.FillRect(client_, r_.colours.of(ViewRole::Plain).background);
    Measure();
    if (r_.layout.hex_width > 0) {
      PaintRows();
    } else {
      PaintLines();
    }
  }

 private:
  void Measure() {
    const bool hex = r_.layout.hex_width > 0;
    const ViewFontMetrics metrics =
        s_.SelectFont(hex || r_.fixed_font ? ViewFont::Fixed : ViewFont::Proportional);
    // At least one pixel, so the divisions below never divide by zero.
    char_height_ = std::max(1, metrics.cell_height);
    char_width_ = std::max(1, metrics.widest_char);
    const size_t line_count = r_.layout.LineCount();
    gutter_ = 0;
    if (r_.line_numbers) {
      // One character plus the width of the largest line number: 1234 lines leave room for four
      // digits.
      gutter_ = char_width_ + int64_t{s_.TextWidth(std::to_string(line_count), ViewGlyphs::Text)};
    }
    const int64_t height = int64_t{client_.bottom} - client_.top;
    const int64_t width = int64_t{client_.right} - client_.left;
    page_.lines_per_page = height > 0 ? static_cast<size_t>(height / char_height_) : 0;
    page_.columns_per_page =
        width >= gutter_ ? static_cast<size_t>((width - gutter_) / char_width_) : kUnlimitedColumns;
    page_.first_line = page_.lines_per_page < line_count ? r_.first_line : 0;
    page_.first_column = page_.columns_per_page < r_.layout.longest_line ? r_.first_column : 0;
    page_.painted.clear();
    // What one line may draw: enough for the widest window, bounded even
    // when the characters measure nothing.
    run_budget_ = static_cast<size_t>(std::max<int64_t>(width, 0)) * 16 + 65536;
  }

  template <class PerLine>
  void ForEachLineOfPage(PerLine per_line) {
    const size_t line_count = r_.layout.LineCount();
    int64_t top = client_.top;
    for (size_t i = page_.first_line, n = 0; n < page_.lines_per_page && i < line_count;
         ++i, ++n, top += char_height_) {
      // row_scratch_ is overwritten by the next hexadecimal row, so each line is used up before
      // the loop moves on.
      const LineView line = r_.layout.Line(i, row_scratch_);
      int64_t x = client_.left;
      if (r_.line_numbers) {
        PaintLineNumber(i, line.line.marked, top);
        // Text starts one character past the gutter.
        x = client_.left + char_width_ + gutter_;
      }
      // Without paintable content only the line numbers are drawn.
      if (!r_.content.empty()) per_line(line, x, top);
    }
  }

  void PaintLineNumber(size_t index, bool marked, int64_t top) {
    const ColourPair& colours = r_.colours.of(marked ? ViewRole::MarkedGutter : ViewRole::Gutter);
    s_.DrawText(client_.left, ToPixel(top), std::to_string(index + 1), ViewGlyphs::Text,
                colours.background, colours.text);
  }

  void Rule(int64_t x) {
    s_.DrawVerticalLine(ToPixel(x), client_.top, client_.bottom,
                        r_.colours.of(ViewRole::Gutter).text);
  }

  std::string_view Bytes(const ViewSegment& segment, size_t skip) const {
    // skip drops the bytes to the left of the first visible column.
    return r_.content.substr(segment.start + skip, segment.length - skip);
  }

  ViewRect RectFrom(int64_t left, int64_t top, int64_t right) const {
    return ViewRect{ToPixel(left), ToPixel(top), ToPixel(right), ToPixel(top + char_height_)};
  }

  // Draws the bytes from x in pieces, none starting at or beyond the right
  // edge; answers the x behind what was drawn.
  int64_t DrawRun(int64_t x, int64_t top, std::string_view bytes, ViewGlyphs glyphs,
                  const ColourPair& colours) {
    size_t done = 0;
    while (done < bytes.size() && x < client_.right && done < run_budget_) {
      const size_t room = static_cast<size_t>(client_.right - x);
      // About four times the characters that could still fit, and at least 64: with 800 pixels
      // left and 8-pixel characters, a piece is 416 bytes.
      size_t take =
          std::min(std::max<size_t>(64, 4 * room / char_width_ + 16), bytes.size() - done);
      // Never split a UTF-8 sequence: it would measure and draw differently.
      for (int back = 0; back < 3 && done + take < bytes.size() && take > 1 &&
                         IsUtf8Continuation(bytes[done + take]);
           ++back) {
        // At most three bytes are given back, enough for a four-byte sequence, and the piece keeps
        // at least one byte.
        --take;
      }
      const std::string_view piece = bytes.substr(done, take);
      const int32_t width = s_.TextWidth(piece, glyphs);
      s_.DrawText(ToPixel(x), ToPixel(top), piece, glyphs, colours.background, colours.text);
      // A negative width from the surface counts as zero, so x never moves back.
      x += std::max(width, 0);
      done += take;
    }
    return x;
  }

  void PaintLines() {
    const size_t first_column = page_.first_column;
    ForEachLineOfPage([&](const LineView& view, int64_t x, int64_t top) {
      const ViewLine& line = view.line;
      // Empty lines and lines shorter than the first column draw nothing.
      if (line.length == 0 || line.length < first_column) return;
      const auto end = view.segments.end();
      // The first segment that reaches past the first column.
      auto segment = std::partition_point(view.segments.begin(), end, [&](const ViewSegment& s) {
        // Segments are in line order, so those ending at or before the first column form a prefix
        // that can be skipped.
        return s.start + s.length - line.start <= first_column;
      });
      for (; segment != end && x < client_.right; ++segment) {
        const size_t column = segment->start - line.start;
        // A segment that starts left of the first column loses its leading bytes: at column 5 with
        // first column 8, it skips 3.
        const size_t skip = column < first_column ? first_column - column : 0;
        const ColourPair& colours = r_.colours.of(r_.role_of(*segment));
        const int64_t after = DrawRun(x, top, Bytes(*segment, skip), ViewGlyphs::Text, colours);
        if (segment->kind == SegmentKind::FindMatch) {
          // Text lines have no digits, so the hex rectangle stays empty.
          page_.painted.push_back(PaintedMatch{segment->match, RectFrom(x, top, after), {}});
        }
        x = after;
      }
    });
    if (r_.line_numbers) Rule(int64_t{client_.left} + gutter_ - 5);
  }

  void PaintRows() {
    const size_t w = r_.layout.hex_width;
    const auto first_column = static_cast<int64_t>(page_.first_column);
    // Digits take 3 columns per byte, so cells begin after 3w columns, shifted left by the
    // scrolled columns, plus the gutter. Width 16, 8-pixel characters, no scroll and no numbers
    // give 384.
    int64_t text_start = (static_cast<int64_t>(3 * w) - first_column) * char_width_ + gutter_ +
                         (r_.line_numbers ? char_width_ : 0);
    if (text_start < 0) text_start = 0;
    // The cell area spans w + 2 characters; cells are drawn from one character past its left rule.
    const int64_t text_end = text_start + static_cast<int64_t>(w + 2) * char_width_;
    blank_width_ = std::max(0, s_.TextWidth(" ", ViewGlyphs::Cells));
    ForEachLineOfPage([&](const LineView& row, int64_t x, int64_t top) {
      // This row's entries start here; PaintCells fills their text rectangles in the order
      // PaintDigits added them.
      const size_t row_matches = page_.painted.size();
      PaintDigits(row, x, top, static_cast<size_t>(first_column));
      // Cell columns are counted after the 3w + 1 digit columns, so a first column inside the
      // digit area leaves every cell visible.
      PaintCells(row, client_.left + text_start + char_width_, top, 3 * w + 1,
                 static_cast<size_t>(first_column), row_matches);
    });
    if (r_.line_numbers) Rule(int64_t{client_.left} + gutter_);
    if (text_start != 0) Rule(client_.left + text_start);
    if (text_end != 0) Rule(client_.left + text_end);
  }

  // Each byte as two digits and a blank, without the blank after the last.
  void FormatDigits(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    digits_.clear();
    for (const char byte : bytes) {
      const auto value = static_cast<unsigned char>(byte);
      digits_.push_back(kDigits[value >> 4]);
      digits_.push_back(kDigits[value & 0x0F]);
      digits_.push_back(' ');
    }
    // The trailing blank is dropped: three bytes give 8 characters.
    if (!digits_.empty()) digits_.pop_back();
  }

  void PaintDigits(const LineView& row, int64_t x, int64_t top, size_t first_column) {
    size_t counter = 0;
    for (size_t k = 0; k < row.segments.size(); ++k) {
      const ViewSegment& segment = row.segments[k];
      if (segment.kind == SegmentKind::FindMatch) {
        // Every find match of the row gets an entry, drawn or not, so PaintCells can pair entries
        // with segments by order.
        page_.painted.push_back(PaintedMatch{segment.match, {}, {}});
      }
      // Two digits per byte, with blanks between them: 4 bytes take 11 characters.
      const size_t characters = segment.length > 0 ? 3 * segment.length - 1 : 0;
      if (first_column < counter + characters && x < client_.right) {
        const size_t skip = first_column > counter ? first_column - counter : 0;
        // When the first visible column is the blank after the previous segment, that blank still
        // takes its width before this segment's digits.
        if (k > 0 && counter == first_column + 1) x += blank_width_;
        FormatDigits(Bytes(segment, 0));
        // skip is less than the segment's character count here, so substr stays in range.
        const std::string_view shown = std::string_view(digits_).substr(skip);
        const ColourPair& colours = r_.colours.of(r_.role_of(segment));
        const int32_t width = std::max(0, s_.TextWidth(shown, ViewGlyphs::Cells));
        s_.DrawText(ToPixel(x), ToPixel(top), shown, ViewGlyphs::Cells, colours.background,
                    colours.text);
        if (segment.kind == SegmentKind::FindMatch) {
          // The rectangle goes on the entry just pushed for this segment.
          page_.painted.back().hex = RectFrom(x, top, x + width);
        }
        // The blank after a segment is not drawn, only stepped over.
        x += width + blank_width_;
      }
      // Counts the blank after each segment as well, which is why this differs from characters.
      counter += 3 * segment.length;
    }
  }

  void PaintCells(const LineView& row, int64_t x, int64_t top, size_t counter, size_t first_column,
                  size_t match_entry) {
    for (const ViewSegment& segment : row.segments) {
      const bool is_match = segment.kind == SegmentKind::FindMatch;
      if (first_column < counter + segment.length && x < client_.right) {
        const size_t skip = first_column > counter ? first_column - counter : 0;
        const ColourPair& colours = r_.colours.of(r_.role_of(segment));
        const int64_t after = DrawRun(x, top, Bytes(segment, skip), ViewGlyphs::Cells, colours);
        // match_entry is the entry PaintDigits added for this same segment.
        if (is_match) page_.painted[match_entry].text = RectFrom(x, top, after);
        x = after;
      }
      // Advanced for every find match, drawn or not, to stay in step with PaintDigits.
      if (is_match) ++match_entry;
      counter += segment.length;
    }
  }

  ViewSurface& s_;
  const PaintRequest& r_;
  ViewPage& page_;
  const ViewRect client_;
  int64_t char_height_ = 1;
  int64_t char_width_ = 1;
  int64_t gutter_ = 0;
  int64_t blank_width_ = 0;
  size_t run_budget_ = 0;
  std::string digits_;
  std::vector<ViewSegment> row_scratch_;
};

}  // namespace

int32_t PaintPage(ViewSurface& surface, const PaintRequest& request, ViewPage& page) {
  PaintScope scope(surface);
  // If the surface will not begin painting, nothing is drawn and page keeps the last paint's
  // values.
  if (!scope.open()) return -1;
  Painter(surface, request, page).Paint();
  return 1;
}

}  // namespace tenvik
