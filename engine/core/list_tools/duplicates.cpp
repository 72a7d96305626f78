#include "list_tools/duplicates.h"

#include "bridge/callbacks.h"
#include "state/engine.h"

namespace tenvik {

namespace {
void Select(Item& item) { item.state = 1; }
}  // namespace

int32_t SelectDuplicatesBy(ItemList& list, Comparator comparator, const char* routine) {
  bridge::ShowInfo("Now deselecting all entries");
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    Item* item = list.GetAt(i);
    if (item == nullptr) {
      LogError("The item pointer is NULL", "Getting list item", routine);
      return -1;
    }
    item->state = 0;
    list.Progress(i, count);
  }
  bridge::ShowInfo("Now selecting duplicates");
  return list.MarkDuplicates(comparator, &Select);
}

}  // namespace tenvik
