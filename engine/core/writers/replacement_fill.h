#pragma once
// Gives each match of the find engine its own replacement text, taken from
// the replace list or from the replace engine's matches in the same text.
// A match that gets no text is dropped and marked as not replaceable.
#include <cstdint>

#include "lists/item_list.h"
#include "patterns/pattern_engine.h"

namespace tenvik::writers {

// match_number 0 pairs the matches by position; k >= 1 gives every find
// match the text of replace match k. 1; -1 for an empty text, a negative
// number or an interruption.
int32_t FillFromReplaceMatches(PatternEngine& find, PatternEngine& replace, int32_t match_number,
                               int32_t caret_flag);

// Find match i gets the text of replace value i. 1; -1 for an empty text
// or an interruption.
int32_t FillFromReplaceList(PatternEngine& find, ItemList& replace_list, int32_t caret_flag);

}  // namespace tenvik::writers
