/*
 * Maps a numeric sort key to a comparator for string-pair items or replace-value items. Key 0
 * orders by the numeric state, and the other keys order by text through CompareTextOrder. Any key
 * not listed gives nullptr, so callers must check for it before sorting.
 */
#include "lists/string_pair_keys.h"

#include "lists/string_pair.h"
#include "lists/text_order.h"

namespace tenvik {

namespace {

// Callers must pass only StringPair items, because the downcast is not checked.
const StringPair& Pair(const Item& item) { return static_cast<const StringPair&>(item); }

int32_t ByFindText(const Item& a, const Item& b) {
  return CompareTextOrder(Pair(a).find_text, Pair(b).find_text);
}

int32_t ByReplaceText(const Item& a, const Item& b) {
  return CompareTextOrder(Pair(a).replace_text, Pair(b).replace_text);
}

int32_t ByValue(const Item& a, const Item& b) {
  return CompareTextOrder(static_cast<const ReplaceValue&>(a).text,
                          static_cast<const ReplaceValue&>(b).text);
}

}  // namespace

int32_t CompareByState(const Item& a, const Item& b) {
  // Comparing the two values instead of subtracting them means the result is only -1, 0 or 1, and
  // large unsigned states cannot wrap into a wrong sign.
  const auto x = static_cast<uint32_t>(a.state);
  const auto y = static_cast<uint32_t>(b.state);
  return x < y ? -1 : (x > y ? 1 : 0);
}

Comparator StringPairKey(int32_t key) {
  switch (key) {
    case 0: return &CompareByState;
    case 1: return &ByFindText;
    case 2: return &ByReplaceText;
    default: return nullptr;
  }
}

Comparator ReplaceValueKey(int32_t key) {
  switch (key) {
    case 0: return &CompareByState;
    case 1: return &ByValue;
    default: return nullptr;
  }
}

}  // namespace tenvik
