#pragma once
// The laid-out file: lines (or hexadecimal rows) cut into segments, and one
// group per find match. Kept in flat arrays: a 100 MB file makes millions of
// lines, and the painter reaches any of them by number.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <limits>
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
  size_t first_segment = 0;  // its segments are [first_segment, +segment_count)
  uint32_t segment_count = 0;
  bool marked = false;       // holds a find match, or one begins in its separator
};

// The segments of one find match; consecutive, one per line it touches.
struct MatchGroup {
  size_t first_segment = 0;
  uint32_t segment_count = 0;
  uint32_t line = 0;               // line of its first segment
  ViewRole role = ViewRole::Kept;  // Kept or Plain (dropped)
};

struct ViewLayout {
  std::vector<ViewLine> lines;
  std::vector<ViewSegment> segments;
  std::vector<MatchGroup> groups;  // group i is the find match at position i
  size_t longest_line = 0;

  void Clear() { *this = ViewLayout{}; }
  size_t ColumnOf(const ViewSegment& segment, const ViewLine& line) const {
    return segment.start - line.start;
  }
};

// One stretch of the content to colour, taken from the match lists.
struct ViewRange {
  size_t start = 0;
  size_t end = 0;
  uint32_t match = 0;  // position in the find match list (find matches only)
  SegmentKind kind = SegmentKind::FindMatch;
};

// A count or position as the 32-bit value the host reads.
inline int32_t ClampToInt32(size_t value) {
  return static_cast<int32_t>(std::min<size_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace tenvik
