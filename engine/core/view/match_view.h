#pragma once
// The layout of the file last searched, painted into the viewer's surface.
// There is one, made by Initialize. For each review a driver calls
// Reset(), SetSources(find engine, exclusion engine or none) and
// Build(separator, inside flag) (an empty separator keeps the stored one),
// and Reset() again once the host has answered; meanwhile the viewer
// rebuilds, paints, selects and hit-tests it through the view exports.
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "tenvik130/view_surface.h"
#include "view/view_colours.h"
#include "view/view_layout.h"
#include "view/view_page.h"

namespace tenvik {

class MatchView : public Item, public Reporter {
 public:
  // Bytes per row above this are refused, so no size made from it can overflow.
  static constexpr int32_t kMaxHexWidth = 1024;

  MatchView() : Reporter(throttle_counters()) {}
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

  // Forgets the layout, the sources, the page and the current match, and
  // takes the colours afresh; hex width, separator and surface stay.
  int32_t Reset();
  // The engine whose text and match list are laid out, and the one whose
  // matches show as excluded areas (none: no excluded areas).
  void SetSources(PatternEngine* find, PatternEngine* exclusion);
  // Lays the find engine's text out; an empty separator keeps the one
  // stored (CR LF at first). 1, or -1.
  int32_t Build(std::string_view separator, bool inside);

  int32_t SetHexWidth(int32_t bytes_per_row);
  size_t hex_width() const { return hex_width_; }
  std::string_view separator() const { return separator_; }
  const ViewLayout& layout() const { return layout_; }

  // A null surface detaches (and answers -1); no call reaches it afterwards.
  int32_t Attach(ViewSurface* surface);
  ViewSurface* surface() const { return surface_; }
  // Paints from the given place, then sets the scroll bars' pages and
  // positions; answers the horizontal position, -1 without a surface.
  int32_t PaintView(int32_t first_line, int32_t first_column, bool line_numbers, bool fixed_font);
  // Paints again at the place of the last paint; 1, or -1.
  int32_t Repaint(bool line_numbers, bool fixed_font);
  // The scroll bars' positions (or, with `track`, where their thumbs are dragged).
  int32_t ReadScrollBars(int32_t* vertical, int32_t* horizontal, bool track);
  const ViewPage& page() const { return page_; }

  int32_t SelectMatch(int32_t match, int32_t* line_column);
  int32_t ClearMatch();
  // state 1 kept, 0 dropped, -1 flipped; match -1 for all. 0 when done.
  int32_t SetMatchState(int32_t match, int32_t state);
  int32_t HitTest(int32_t x, int32_t y) const;
  // What a segment shows now.
  ViewRole RoleOf(const ViewSegment& segment) const;
  const RoleColours& colours() const { return colours_; }

 private:
  int32_t Paint(size_t first_line, size_t first_column, bool line_numbers, bool fixed_font);
  // The text the layout points into, empty when it is no longer loaded.
  std::string_view PaintableContent() const;
  void SetScrollRanges();
  MatchGroup* Group(int32_t match);

  size_t hex_width_ = 0;        // for the next build
  std::string separator_;       // empty until the first build
  PatternEngine* find_ = nullptr;
  PatternEngine* exclusion_ = nullptr;
  ViewLayout layout_;
  std::string_view built_content_;
  ViewPage page_;
  int32_t current_match_ = -1;
  ViewPalette palette_ = RoleColours::DefaultPalette();
  RoleColours colours_;
  ViewSurface* surface_ = nullptr;
};

}  // namespace tenvik
