/*
 * Fills the colour pair of each role from the four palette colours, stored at the index of the
 * role's value.
 */
#include "view/view_colours.h"

namespace tenvik {

ViewPalette RoleColours::DefaultPalette() {
  return ViewPalette{0xFFFFFF, 0x000000, 0x808080, 0xFFFFE1};
}

RoleColours::RoleColours(const ViewPalette& p) {
  auto set = [this](ViewRole role, ViewColour background, ViewColour text) {
    pairs_[static_cast<size_t>(role)] = ColourPair{background, text};
  };
  set(ViewRole::Plain, p.window, p.window_text);
  set(ViewRole::Current, kCurrentMatchBackground, p.window);
  set(ViewRole::Kept, p.grey_text, p.window);
  set(ViewRole::Excluded, p.info_background, p.grey_text);
  set(ViewRole::Gutter, p.window, p.grey_text);
  set(ViewRole::MarkedGutter, p.grey_text, p.window);
}

}  // namespace tenvik
