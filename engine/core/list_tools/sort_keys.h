#pragma once
// Key tables of the sort and duplicate exports over file lists.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// The result lists: 0 flag, 1 name, 2 folder, 3 flag.
Comparator ResultListKey(int32_t key);

// `Sort` takes the file keys 0-11; a list of other items is sorted only by
// state (key 0), the one key its items have.
Comparator SortKeyFor(const ItemList& list, int32_t key);

// The duplicate keys 0-11 of a file list. Two missing names or folders are
// never duplicates of each other, although they sort together.
Comparator DuplicateKeyFor(const ItemList& list, int32_t key);

}  // namespace tenvik
