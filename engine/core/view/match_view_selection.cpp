// The current match, the kept and dropped colours, and the hit test.
#include "view/match_view.h"

namespace tenvik {

namespace {

ViewRole Flipped(ViewRole role) {
  return role == ViewRole::Plain ? ViewRole::Kept : ViewRole::Plain;
}

// Edges included; an empty rectangle holds no point.
bool Holds(const ViewRect& rect, int32_t x, int32_t y) {
  return !rect.Empty() && rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

}  // namespace

MatchGroup* MatchView::Group(int32_t match) {
  if (match < 0 || static_cast<size_t>(match) >= layout_.groups.size()) return nullptr;
  return &layout_.groups[static_cast<size_t>(match)];
}

int32_t MatchView::ClearMatch() {
  // A match's own colour lives in its group, so nothing is to be given back.
  current_match_ = -1;
  return 1;
}

int32_t MatchView::SelectMatch(int32_t match, int32_t* line_column) {
  if (line_column == nullptr) return -1;
  line_column[0] = 0;
  line_column[1] = 0;
  ClearMatch();
  const MatchGroup* group = Group(match);
  if (group == nullptr) return -1;
  // A match that shows nowhere scrolls as if it stood at the top left.
  const size_t line = group->segment_count > 0 ? group->line : 0;
  const size_t column = group->segment_count > 0 ? group->column : 0;
  current_match_ = match;

  const ViewPage& p = page_;
  const bool line_on_page = p.first_line <= line && line - p.first_line < p.lines_per_page;
  const size_t to_line = line_on_page ? p.first_line : line;
  size_t to_column = column;
  if (column < p.columns_per_page) {
    to_column = 0;
  } else if (p.first_column <= column && column - p.first_column <= p.columns_per_page) {
    to_column = p.first_column;
  }
  line_column[0] = ClampToInt32(to_line);
  line_column[1] = ClampToInt32(to_column);
  return 1;
}

int32_t MatchView::SetMatchState(int32_t match, int32_t state) {
  if (state < -1 || state > 1) return -1;
  size_t first = 0;
  size_t last = layout_.groups.size();
  if (match != -1) {
    if (Group(match) == nullptr) return -1;
    first = static_cast<size_t>(match);
    last = first + 1;
  }
  for (size_t i = first; i < last; ++i) {
    MatchGroup& group = layout_.groups[i];
    // The current match keeps showing the current colours; its own colour
    // changes underneath and shows once it is no longer current.
    group.role = state == -1 ? Flipped(group.role) : state == 1 ? ViewRole::Kept : ViewRole::Plain;
  }
  return 0;
}

int32_t MatchView::HitTest(int32_t x, int32_t y) const {
  for (const PaintedMatch& painted : page_.painted) {
    if (Holds(painted.text, x, y) || Holds(painted.hex, x, y)) {
      return static_cast<int32_t>(painted.match);
    }
  }
  return -1;
}

}  // namespace tenvik
