/*
 * Keeps the hexadecimal layout as coloured stretches only. Each merged range is trimmed to start
 * where the previous one ended, and empty ones are dropped. For each find match, its group gets
 * the row and column where it starts and the number of rows it touches.
 */
#include <algorithm>

#include "view/layouts.h"

namespace tenvik {

int32_t LayOutHex(std::string_view content, size_t width, const std::vector<ViewRange>& ranges,
                  Reporter& poller, ViewLayout& layout) {
  layout.hex_width = width;
  layout.content_size = content.size();
  // Three digit columns per byte plus a cell area of width + 2, as the painter places them: width
  // 16 gives 66.
  layout.longest_line = 4 * width + 2;
  size_t position = 0;
  for (const ViewRange& range : ranges) {
    if (poller.Poll() != 0) return -1;
    poller.Pulse();
    // A range that overlaps what is laid out already keeps only its rest.
    const size_t from = std::max(range.start, position);
    const size_t to = std::max(range.end, from);
    position = to;
    if (to == from) continue;  // shows nowhere
    layout.stretches.push_back(ViewRange{from, to, range.match, range.kind});
    if (range.kind != SegmentKind::FindMatch) continue;
    MatchGroup& group = layout.groups[range.match];
    group.line = from / width;
    group.column = from % width;
    // Rows touched, counting the last byte: from 14 to 20 at width 16 spans rows 0 and 1, so 2.
    group.segment_count = static_cast<uint32_t>((to - 1) / width - from / width + 1);
  }
  return 1;
}

}  // namespace tenvik
