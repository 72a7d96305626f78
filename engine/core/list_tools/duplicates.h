#pragma once
// Selecting the duplicates of a list by one key.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Deselects every item, then sorts ascending by the key and selects every
// item equal to an earlier one. Answers the number selected; -1 for fewer
// than two items, and for a missing item, which leaves the list as it was
// and is recorded under `routine`.
int32_t SelectDuplicatesBy(ItemList& list, Comparator comparator, const char* routine);

}  // namespace tenvik
