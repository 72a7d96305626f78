#pragma once
// Paints a layout's page through a drawing surface and records where each
// find match was drawn.
#include <cstdint>
#include <functional>
#include <string_view>

#include "tenvik130/view_surface.h"
#include "view/view_colours.h"
#include "view/view_layout.h"
#include "view/view_page.h"

namespace tenvik {

struct PaintRequest {
  const ViewLayout& layout;
  std::string_view content;  // empty: the lines are not drawn
  const RoleColours& colours;
  std::function<ViewRole(const ViewSegment&)> role_of;
  size_t first_line;
  size_t first_column;
  bool line_numbers;
  bool fixed_font;
};

// Paints between the surface's BeginPaint and EndPaint; fills `page`.
// 1, or -1 when the surface cannot paint now.
int32_t PaintPage(ViewSurface& surface, const PaintRequest& request, ViewPage& page);

}  // namespace tenvik
