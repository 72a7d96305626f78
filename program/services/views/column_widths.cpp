/*
 * Computes a list's column widths in two passes. The first pass takes the margin and every fixed
 * column's width from the list width and adds up the factors. The second pass gives each factored
 * column unit × factor, but never less than its initial width.
 */
#include "services/views/column_widths.h"

#include <algorithm>

#include "services/windows/twips.h"

namespace tenvik::program {

std::vector<int> SpreadColumnWidths(int list_width, int margin,
                                    const std::vector<HeaderColumn>& columns) {
  int free_width = list_width - margin;
  int total_factor = 0;
  for (const HeaderColumn& column : columns) {
    if (column.Factor == 0) {
      free_width -= column.IniWidth;
    } else {
      total_factor += column.Factor;
    }
  }
  // The unit is single precision, as the shares always were.
  const float unit = total_factor > 0 ? static_cast<float>(free_width) / static_cast<float>(total_factor)
                                      : 1.0f;
  std::vector<int> widths;
  widths.reserve(columns.size());
  for (const HeaderColumn& column : columns) {
    if (column.Factor == 0) {
      widths.push_back(column.IniWidth);
    } else {
      const float share = unit * static_cast<float>(column.Factor);
      // Worked example: list 500, margin 20, a fixed column of 100, factor 1 (IniWidth 50), factor
      // 3 (IniWidth 200). The free width is 380 and the unit 95, giving widths 100, 95 and 285.
      widths.push_back(std::max(column.IniWidth, RoundHalfEven(share)));
    }
  }
  return widths;
}

}  // namespace tenvik::program
