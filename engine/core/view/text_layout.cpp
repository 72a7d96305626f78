#include <algorithm>

#include "view/layout_writer.h"
#include "view/layouts.h"

namespace tenvik {

namespace {

// Walks the lines and the ranges once, in order.
class TextLayout {
 public:
  TextLayout(const std::vector<ViewRange>& ranges, LayoutWriter& writer)
      : ranges_(ranges), out_(writer) {}

  // One line [start, end) whose separator ends at separator_end.
  void LayOutLine(size_t start, size_t end, size_t separator_end) {
    out_.OpenLine(start, end - start);
    size_t position = start;
    while (next_ < ranges_.size()) {
      const ViewRange& range = ranges_[next_];
      // A range that overlaps what is laid out already keeps only its rest.
      const size_t from = std::max(range.start, position);
      if (range.end < from) {
        ++next_;
        continue;
      }
      if (from >= end) {
        LayOutSeparator(end, separator_end);
        break;
      }
      if (position < from) out_.Add(position, from, SegmentKind::Plain, 0);
      out_.Add(from, std::min(range.end, end), range.kind, range.match);
      if (range.end > end) {  // goes on in the next line
        position = end;
        break;
      }
      position = range.end;
      ++next_;
    }
    if (position < end) out_.Add(position, end, SegmentKind::Plain, 0);
  }

 private:
  // Ranges that begin within the separator mark the line; those that also
  // end within it have nothing to show.
  void LayOutSeparator(size_t end, size_t separator_end) {
    while (next_ < ranges_.size()) {
      const ViewRange& range = ranges_[next_];
      if (range.start < end || range.start >= separator_end) return;
      out_.line().marked = true;
      if (range.end > separator_end) return;
      ++next_;
    }
  }

  const std::vector<ViewRange>& ranges_;
  LayoutWriter& out_;
  size_t next_ = 0;
};

}  // namespace

int32_t LayOutText(std::string_view content, std::string_view separator,
                   const std::vector<ViewRange>& ranges, Reporter& poller, ViewLayout& layout) {
  LayoutWriter writer(layout, poller);
  TextLayout lines(ranges, writer);
  size_t cursor = 0;
  for (;;) {
    const size_t found = content.find(separator, cursor);
    const bool last = found == std::string_view::npos;
    const size_t end = last ? content.size() : found;
    const size_t separator_end = last ? end : found + separator.size();
    lines.LayOutLine(cursor, end, separator_end);
    if (!writer.Tick()) return -1;
    if (last) return 1;
    cursor = separator_end;
    if (cursor == content.size()) {  // the content ends with a separator
      writer.OpenLine(cursor, 0);
      return 1;
    }
  }
}

}  // namespace tenvik
