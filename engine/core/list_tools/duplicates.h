#pragma once
// Selecting the duplicates of a list by one key.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Deselects every item, then sorts ascending by the key and selects every
// item equal to an earlier one. Answers the number selected, -1 for fewer than
// two items or a missing item (with a record under `routine`).
int32_t SelectDuplicatesBy(ItemList& list, Comparator comparator, const char* routine);

}  // namespace tenvik
