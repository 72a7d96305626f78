#pragma once
// What the last paint showed: its place, its size, and where each find
// match was drawn, which the hit test reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tenvik130/view_surface.h"

namespace tenvik {

struct PaintedMatch {
  uint32_t match = 0;
  ViewRect text;  // its characters; empty when not drawn
  ViewRect hex;   // its hexadecimal digits; empty when not drawn
};

struct ViewPage {
  size_t first_line = 0;
  size_t first_column = 0;
  size_t lines_per_page = 0;
  size_t columns_per_page = 0;
  std::vector<PaintedMatch> painted;  // top to bottom, left to right
};

}  // namespace tenvik
