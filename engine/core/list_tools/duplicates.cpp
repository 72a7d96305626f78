/*
 * Selects the duplicates of a list by one key. Every link is first checked for a missing item,
 * with progress shown; the selection is then left to MarkDuplicates with the Select and Deselect
 * callbacks.
 */
#include "list_tools/duplicates.h"

#include "bridge/callbacks.h"
#include "bridge/error_log.h"

namespace tenvik {

namespace {
void Select(Item& item) { item.state = 1; }
void Deselect(Item& item) { item.state = 0; }
}  // namespace

int32_t SelectDuplicatesBy(ItemList& list, Comparator comparator, const char* routine) {
  bridge::ShowInfo("Now deselecting all entries");
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    if (list.AtLink(i) == nullptr) {
      LogError("The item pointer is NULL", "Getting list item", routine);
      return -1;
    }
    list.Progress(i, count);
  }
  bridge::ShowInfo("Now selecting duplicates");
  // Every item is deselected together with the marking, in one go.
  const int32_t marked = list.MarkDuplicates(comparator, &Select, &Deselect);
  // On a negative answer every item is deselected, so none stays selected.
  if (marked < 0) {
    for (uint32_t i = 0; i < count; ++i) Deselect(*list.AtLink(i));
  }
  return marked;
}

}  // namespace tenvik
