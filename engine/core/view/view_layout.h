#pragma once
// The laid-out file: lines (or hexadecimal rows) cut into segments, and one
// group per find match. Text lines are kept in flat arrays, since a 100 MB
// file makes millions of them and the painter reaches any by number.
// Hexadecimal rows are regular, so only the coloured stretches are kept and
// a row's segments are cut from them when it is painted: a row width of one
// byte costs no more memory than a width of a thousand.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace tenvik {

enum class SegmentKind : uint8_t { FindMatch = 1, Excluded = 2, Plain = 3 };

// What a segment shows; each role has its colour pair.
enum class ViewRole : uint8_t { Plain, Current, Kept, Excluded, Gutter, MarkedGutter };

struct ViewSegment {
  size_t start = 0;     // content offset of its first byte
  size_t length = 0;    // bytes
  uint32_t match = 0;   // its group (find matches only)
  SegmentKind kind = SegmentKind::Plain;
};

struct ViewLine {
  size_t start = 0;          // content offset of its first byte
  size_t length = 0;         // bytes, its separator not counted
  size_t first_segment = 0;  // text lines: segments [first_segment, +segment_count)
  uint32_t segment_count = 0;
  bool marked = false;       // holds a find match, or one begins in its separator
};

// Where one find match begins in the layout, and its own colour.
struct MatchGroup {
  size_t column = 0;               // of its first segment
  size_t line = 0;                 // of its first segment
  uint32_t segment_count = 0;      // one per line it touches; 0 when it shows nowhere
  ViewRole role = ViewRole::Kept;  // Kept or Plain (dropped)
};

// One stretch of the content to colour, taken from the match lists.
struct ViewRange {
  size_t start = 0;
  size_t end = 0;
  uint32_t match = 0;  // position in the find match list (find matches only)
  SegmentKind kind = SegmentKind::FindMatch;
};

// A line with its segments.
struct LineView {
  ViewLine line;
  std::span<const ViewSegment> segments;
};

struct ViewLayout {
  size_t hex_width = 0;  // bytes per row; 0 = text lines
  size_t content_size = 0;
  std::vector<ViewLine> lines;        // text lines
  std::vector<ViewSegment> segments;  // of the text lines
  std::vector<ViewRange> stretches;   // hexadecimal layout: coloured, ordered, not overlapping
  std::vector<MatchGroup> groups;     // group i is the find match at position i
  size_t longest_line = 0;

  void Clear() { *this = ViewLayout{}; }
  size_t LineCount() const;
  // Line i (which must exist); a hexadecimal row is cut into `scratch`.
  LineView Line(size_t i, std::vector<ViewSegment>& scratch) const;
};

// A count or position as the 32-bit value the host reads.
inline int32_t ClampToInt32(size_t value) {
  return static_cast<int32_t>(std::min<size_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace tenvik
