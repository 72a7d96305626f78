#pragma once
// The find matches and the exclusion matches merged into one list of ranges
// ordered by start, which both layouts walk once.
#include <cstdint>
#include <vector>

#include "lists/item_list.h"
#include "view/view_layout.h"

namespace tenvik {

// With `inside`, the excluded ranges are the stretches outside the exclusion
// matches and only find matches within an exclusion match are taken.
// Ranges are cut to the content. 1, or -1 when interrupted or a match
// cannot be read.
int32_t MergeRanges(ItemList& finds, ItemList* exclusions, bool inside, size_t content_size,
                    Reporter& poller, std::vector<ViewRange>& out);

}  // namespace tenvik
