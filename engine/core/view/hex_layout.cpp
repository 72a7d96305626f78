#include <algorithm>

#include "view/layout_writer.h"
#include "view/layouts.h"

namespace tenvik {

namespace {

class HexLayout {
 public:
  HexLayout(size_t width, LayoutWriter& writer, ViewLayout& layout)
      : width_(width), out_(writer), layout_(layout) {}

  // Lays [from, to) out as segments of one kind, one per row touched;
  // false when the host asked to stop.
  bool LayOut(size_t from, size_t to, SegmentKind kind, uint32_t match) {
    while (from < to) {
      const size_t row = from / width_;
      if (row == layout_.lines.size()) out_.OpenLine(row * width_, 0);
      const size_t end = std::min(to, (row + 1) * width_);
      out_.Add(from, end, kind, match);
      ViewLine& line = out_.line();
      line.length += end - from;
      if (line.length == width_ && !out_.Tick()) return false;
      from = end;
    }
    return true;
  }

 private:
  size_t width_;
  LayoutWriter& out_;
  ViewLayout& layout_;
};

}  // namespace

int32_t LayOutHex(std::string_view content, size_t width, const std::vector<ViewRange>& ranges,
                  Reporter& poller, ViewLayout& layout) {
  LayoutWriter writer(layout, poller);
  HexLayout rows(width, writer, layout);
  layout.longest_line = 4 * width + 2;
  size_t position = 0;
  for (const ViewRange& range : ranges) {
    if (!writer.Tick()) return -1;
    // A range that overlaps what is laid out already keeps only its rest.
    const size_t from = std::max(range.start, position);
    const size_t to = std::max(range.end, from);
    if (!rows.LayOut(position, from, SegmentKind::Plain, 0)) return -1;
    if (!rows.LayOut(from, to, range.kind, range.match)) return -1;
    position = to;
  }
  return rows.LayOut(position, content.size(), SegmentKind::Plain, 0) ? 1 : -1;
}

}  // namespace tenvik
