#pragma once
// The two layouts of the view. Each fills an empty layout whose groups are
// already sized to the find match list; 1, or -1 when interrupted.
#include <cstdint>
#include <string_view>
#include <vector>

#include "bridge/reporter.h"
#include "view/view_layout.h"

namespace tenvik {

// Text lines split where the separator occurs exactly.
int32_t LayOutText(std::string_view content, std::string_view separator,
                   const std::vector<ViewRange>& ranges, Reporter& poller, ViewLayout& layout);

// Rows of `width` bytes from offsets that are multiples of the width; only
// the coloured stretches are kept.
int32_t LayOutHex(std::string_view content, size_t width, const std::vector<ViewRange>& ranges,
                  Reporter& poller, ViewLayout& layout);

}  // namespace tenvik
