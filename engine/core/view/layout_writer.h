#pragma once
// Appends lines and segments to a layout and keeps the groups of the find
// matches, the marks and the longest line up to date.
#include <algorithm>

#include "bridge/reporter.h"
#include "view/view_layout.h"

namespace tenvik {

class LayoutWriter {
 public:
  LayoutWriter(ViewLayout& layout, Reporter& poller) : layout_(layout), poller_(poller) {}

  ViewLine& OpenLine(size_t start, size_t length) {
    layout_.lines.push_back(ViewLine{start, length, layout_.segments.size(), 0, false});
    layout_.longest_line = std::max(layout_.longest_line, length);
    return layout_.lines.back();
  }
  ViewLine& line() { return layout_.lines.back(); }

  // A segment of [start, end) at the end of the last line.
  void Add(size_t start, size_t end, SegmentKind kind, uint32_t match) {
    ViewLine& current = line();
    layout_.segments.push_back(
        ViewSegment{start, end - start, kind == SegmentKind::FindMatch ? match : 0, kind});
    ++current.segment_count;
    if (kind != SegmentKind::FindMatch) return;
    current.marked = true;
    MatchGroup& group = layout_.groups[match];
    if (group.segment_count == 0) {
      group.line = layout_.lines.size() - 1;
      group.column = start - current.start;
    }
    ++group.segment_count;
  }

  // False when the host asked to stop; else a progress pulse.
  bool Tick() {
    if (poller_.Poll() != 0) return false;
    poller_.Pulse();
    return true;
  }

 private:
  ViewLayout& layout_;
  Reporter& poller_;
};

}  // namespace tenvik
