#pragma once
// The common steps of every sort export: the status text and the sort by
// the comparator the key's table gave.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Sorts by the comparator that a key table gave. Answers the sort's result:
// 1, or -1 for fewer than two items. A key outside the table (no comparator)
// appends "Option is invalid" / "Checking sort option" under `routine` and
// answers -1.
int32_t SortByKey(ItemList& list, Comparator comparator, int32_t direction, const char* routine);

}  // namespace tenvik
