/*
 * Builds and paints one layout of the find engine's text. Build merges the find and exclusion
 * matches into ranges, lays them out as text lines or hexadecimal rows, and gives each match group
 * a kept or plain role from its record's state. Paint hands the layout, the content and the role
 * lookup to the painter, which refills page_. PaintView then passes that page to the scroll bars.
 * Attach takes the surface's palette and sets the scroll ranges from the current layout.
 */
#include "view/match_view.h"

#include "view/layouts.h"
#include "view/range_merge.h"
#include "view/view_painter.h"

namespace tenvik {

namespace {

size_t FromHost(int32_t value) { return value > 0 ? static_cast<size_t>(value) : 0; }

}  // namespace

int32_t MatchView::Reset() {
  layout_.Clear();
  built_content_ = {};
  find_ = nullptr;
  exclusion_ = nullptr;
  page_ = ViewPage{};
  current_match_ = -1;
  colours_ = RoleColours(palette_);
  return 1;
}

void MatchView::SetSources(PatternEngine* find, PatternEngine* exclusion) {
  find_ = find;
  exclusion_ = exclusion;
}

int32_t MatchView::SetHexWidth(int32_t bytes_per_row) {
  if (bytes_per_row < 0 || bytes_per_row > kMaxHexWidth) return -1;
  hex_width_ = static_cast<size_t>(bytes_per_row);
  return 1;
}

int32_t MatchView::Build(std::string_view separator, bool inside) {
  if (!separator.empty()) {
    // A nonempty separator is stored for this and later builds; CR LF is used only while none was
    // ever stored.
    separator_.assign(separator);
  } else if (separator_.empty()) {
    separator_ = "\r\n";
  }
  if (find_ == nullptr || find_->text().empty()) return -1;
  const std::string_view content = find_->text();
  ItemList& finds = find_->match_list();
  ItemList* exclusions = exclusion_ != nullptr ? &exclusion_->match_list() : nullptr;

  // Everything from the previous build goes first, so a failed build leaves an empty layout and no
  // hit-test entries from an old page.
  layout_.Clear();
  page_.painted.clear();
  built_content_ = {};
  std::vector<ViewRange> ranges;
  // The view itself is the Reporter, so merging and laying out both poll the host and can stop
  // with -1.
  if (MergeRanges(finds, exclusions, inside, content.size(), *this, ranges) != 1) return -1;

  // Every find match has the group of its own position, laid out or not, so
  // a match number always names the same match in the list and in the view.
  layout_.groups.resize(finds.Count());
  // A nonzero width from SetHexWidth picks hexadecimal rows; zero picks text lines split at the
  // separator.
  const int32_t laid_out = hex_width_ > 0 ? LayOutHex(content, hex_width_, ranges, *this, layout_)
                                          : LayOutText(content, separator_, ranges, *this, layout_);
  if (laid_out != 1) {
    // A partly filled layout is dropped so nothing paints from it.
    layout_.Clear();
    return -1;
  }
  // A rebuild shows each match as kept or dropped, as its record says.
  for (size_t i = 0; i < layout_.groups.size(); ++i) {
    const Item* record = finds.GetAt(i);
    layout_.groups[i].role =
        record != nullptr && record->state == 1 ? ViewRole::Kept : ViewRole::Plain;
  }
  // Recorded only after a full build; PaintableContent compares the loaded text with it.
  built_content_ = content;
  SetScrollRanges();
  return 1;
}

int32_t MatchView::Attach(ViewSurface* surface) {
  surface_ = surface;
  if (surface_ == nullptr) return -1;
  palette_ = surface_->Palette();
  colours_ = RoleColours(palette_);
  SetScrollRanges();
  return 1;
}

void MatchView::SetScrollRanges() {
  if (surface_ == nullptr) return;
  surface_->SetScrollRange(ViewScrollBar::Horizontal, ClampToInt32(layout_.longest_line));
  surface_->SetScrollRange(ViewScrollBar::Vertical, ClampToInt32(layout_.LineCount()));
}

std::string_view MatchView::PaintableContent() const {
  if (find_ == nullptr) return {};
  const std::string_view loaded = find_->text();
  // Compared by address and size, not by bytes: text loaded at another place counts as a different
  // text, and the lines then paint without content.
  const bool same =
      loaded.data() == built_content_.data() && loaded.size() == built_content_.size();
  return same ? built_content_ : std::string_view{};
}

ViewRole MatchView::RoleOf(const ViewSegment& segment) const {
  switch (segment.kind) {
    case SegmentKind::Plain:
      return ViewRole::Plain;
    case SegmentKind::Excluded:
      return ViewRole::Excluded;
    case SegmentKind::FindMatch:
      break;
  }
  // The current match overrides its group's colour; a match number beyond the groups shows as
  // kept.
  if (static_cast<int64_t>(segment.match) == current_match_) return ViewRole::Current;
  return segment.match < layout_.groups.size() ? layout_.groups[segment.match].role
                                               : ViewRole::Kept;
}

int32_t MatchView::Paint(size_t first_line, size_t first_column, bool line_numbers,
                         bool fixed_font) {
  if (surface_ == nullptr) return -1;
  const PaintRequest request{layout_,      PaintableContent(),
                             colours_,     [this](const ViewSegment& s) { return RoleOf(s); },
                             first_line,   first_column,
                             line_numbers, fixed_font};
  return PaintPage(*surface_, request, page_);
}

int32_t MatchView::PaintView(int32_t first_line, int32_t first_column, bool line_numbers,
                             bool fixed_font) {
  if (surface_ == nullptr) return -1;
  // Measure may move the place back to 0 when everything fits, so the scroll bars take their
  // positions from page_, not from the arguments.
  Paint(FromHost(first_line), FromHost(first_column), line_numbers, fixed_font);
  surface_->SetScrollPage(ViewScrollBar::Vertical, ClampToInt32(page_.lines_per_page),
                          ClampToInt32(page_.first_line));
  return surface_->SetScrollPage(ViewScrollBar::Horizontal, ClampToInt32(page_.columns_per_page),
                                 ClampToInt32(page_.first_column));
}

int32_t MatchView::Repaint(bool line_numbers, bool fixed_font) {
  return Paint(page_.first_line, page_.first_column, line_numbers, fixed_font);
}

int32_t MatchView::ReadScrollBars(int32_t* vertical, int32_t* horizontal, bool track) {
  if (surface_ == nullptr) return -1;
  auto read = [&](ViewScrollBar bar, int32_t* out) {
    // A null out-pointer is skipped and counts as read.
    return out == nullptr ||
           (track ? surface_->TrackPosition(bar, out) : surface_->ScrollPosition(bar, out));
  };
  if (!read(ViewScrollBar::Vertical, vertical)) return -1;
  if (!read(ViewScrollBar::Horizontal, horizontal)) return -1;
  return 1;
}

}  // namespace tenvik
