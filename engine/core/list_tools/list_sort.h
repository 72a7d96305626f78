#pragma once
// The common steps of every sort export: the key's comparator looked up in
// its table, the status text, the sort.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Sorts by the comparator that a key table gave. Answers the sort's result:
// 1, or -1 for fewer than two items. A key outside the table (no comparator)
// appends "Option is invalid" / "Checking sort option" under `routine` and
// answers -1.
int32_t SortByKey(ItemList& list, Comparator comparator, int32_t direction, const char* routine);

// A fixed list of the engine holding `kind`; none, without a record, when the
// list does not exist or holds other items.
ItemList* FixedList(int32_t list_id, ItemKind kind);

}  // namespace tenvik
