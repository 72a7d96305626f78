#pragma once
// How a list shares its width among its columns: a column with factor 0
// keeps the width it was inserted with; the others share what the fixed
// columns and the margin leave, by their factors, each never narrower
// than its own initial width.
#include <vector>

namespace tenvik::program {

// A column's record, in the order of insertion.
struct HeaderColumn {
  int IniWidth = 0;  // pixels, as inserted
  int Factor = 0;    // 0: fixed width; else its share of the free width
};

// The widths of `columns` in a list `list_width` pixels wide whose frame
// and vertical scroll bar take `margin`; shares are rounded to whole
// pixels with halves to the even neighbour.
std::vector<int> SpreadColumnWidths(int list_width, int margin,
                                    const std::vector<HeaderColumn>& columns);

}  // namespace tenvik::program
