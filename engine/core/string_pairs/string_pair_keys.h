#pragma once
// Sort keys of the string-pair list and the replace list.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Keys 0 state, 1 find text, 2 replacement text; none outside.
Comparator StringPairKey(int32_t key);
// Keys 0 state, 1 value; none outside.
Comparator ReplaceValueKey(int32_t key);

}  // namespace tenvik
