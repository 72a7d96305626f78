/*
 * Maps the numeric sort keys of the two lists to comparators. Each comparator casts its Items to
 * StringPair or ReplaceValue, so a key must be used only on the list whose items it names. Texts
 * order by folded ASCII bytes, with empty texts first. Any unknown key answers nullptr.
 */
#include "string_pairs/string_pair_keys.h"

#include "string_pairs/string_pair.h"
#include "text/ascii.h"

namespace tenvik {

namespace {

// Unchecked cast: the items must really be StringPairs.
const StringPair& Pair(const Item& item) { return static_cast<const StringPair&>(item); }

int32_t ByFindText(const Item& a, const Item& b) {
  return CompareMissingFirst(Pair(a).find_text, Pair(b).find_text);
}

int32_t ByReplaceText(const Item& a, const Item& b) {
  return CompareMissingFirst(Pair(a).replace_text, Pair(b).replace_text);
}

int32_t ByValue(const Item& a, const Item& b) {
  return CompareMissingFirst(static_cast<const ReplaceValue&>(a).text,
                      static_cast<const ReplaceValue&>(b).text);
}

}  // namespace

// For example, key 3 or -1 answers nullptr.
Comparator StringPairKey(int32_t key) {
  switch (key) {
    case 0: return &CompareState;
    case 1: return &ByFindText;
    case 2: return &ByReplaceText;
    default: return nullptr;
  }
}

Comparator ReplaceValueKey(int32_t key) {
  switch (key) {
    case 0: return &CompareState;
    case 1: return &ByValue;
    default: return nullptr;
  }
}

}  // namespace tenvik
