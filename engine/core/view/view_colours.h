#pragma once
// The colour pair of each role, made from the four colours of the surface's
// palette (or the built-in one before a surface is attached).
#include <array>

#include "tenvik130/view_surface.h"
#include "view/view_layout.h"

namespace tenvik {

struct ColourPair {
  ViewColour background = 0;
  ViewColour text = 0;
};

class RoleColours {
 public:
  RoleColours() : RoleColours(DefaultPalette()) {}
  explicit RoleColours(const ViewPalette& palette);

  const ColourPair& of(ViewRole role) const { return pairs_[static_cast<size_t>(role)]; }
  static ViewPalette DefaultPalette();

 private:
  std::array<ColourPair, 6> pairs_;
};

}  // namespace tenvik
