/*
 * Answers line counts and single lines for both layouts. Text lines come straight from the stored
 * arrays. A hexadecimal row is rebuilt on each call from the stretches that overlap it, with plain
 * segments filling the gaps.
 */
#include "view/view_layout.h"

namespace tenvik {

size_t ViewLayout::LineCount() const {
  if (hex_width == 0) return lines.size();
  // Rows are rounded up: 100 bytes at width 16 make 7 rows, the last of 4 bytes.
  return content_size / hex_width + (content_size % hex_width != 0 ? 1 : 0);
}

LineView ViewLayout::Line(size_t i, std::vector<ViewSegment>& scratch) const {
  if (hex_width == 0) {
    const ViewLine& line = lines[i];
    return LineView{line, std::span(segments).subspan(line.first_segment, line.segment_count)};
  }
  const size_t start = i * hex_width;
  const size_t end = std::min(start + hex_width, content_size);
  ViewLine row{start, end - start, 0, 0, false};
  scratch.clear();
  size_t position = start;
  // Stretches are ordered and do not overlap, so a binary search finds the first one ending after
  // the row's start.
  auto stretch = std::partition_point(stretches.begin(), stretches.end(),
                                      [start](const ViewRange& s) { return s.end <= start; });
  for (; stretch != stretches.end() && stretch->start < end; ++stretch) {
    // A stretch that crosses a row edge is cut to the row.
    const size_t from = std::max(stretch->start, start);
    const size_t to = std::min(stretch->end, end);
    if (position < from)
      scratch.push_back(ViewSegment{position, from - position, 0, SegmentKind::Plain});
    scratch.push_back(ViewSegment{from, to - from, stretch->match, stretch->kind});
    if (stretch->kind == SegmentKind::FindMatch) row.marked = true;
    position = to;
  }
  if (position < end)
    scratch.push_back(ViewSegment{position, end - position, 0, SegmentKind::Plain});
  // The row's segments live in scratch, so the returned span stays valid only until scratch is
  // changed.
  row.segment_count = static_cast<uint32_t>(scratch.size());
  return LineView{row, scratch};
}

}  // namespace tenvik
