#pragma once
// Marking the files that two file lists have in common.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Gives every item of both lists state 0 and flag 0, sorts both ascending by
// the key, then gives state 1 and flag 1 to each item that has an equal
// partner in the other list. Without `keep` the states are inverted at the
// end, so that the items without a partner are the selected ones. Answers 1.
int32_t CompareFileLists(ItemList& first, ItemList& second, Comparator comparator, bool keep);

}  // namespace tenvik
