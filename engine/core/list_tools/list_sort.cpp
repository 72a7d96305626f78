/*
 * Runs a sort export: an absent comparator is logged and refused, otherwise the status text is
 * shown and the list sorts itself.
 */
#include "list_tools/list_sort.h"

#include "bridge/callbacks.h"
#include "bridge/error_log.h"

namespace tenvik {

int32_t SortByKey(ItemList& list, Comparator comparator, int32_t direction, const char* routine) {
  // An absent comparator means the key was outside its table; the list's own Sort would also
  // answer -1, but without the log entry.
  if (comparator == nullptr) {
    LogError("Option is invalid", "Checking sort option", routine);
    return -1;
  }
  bridge::ShowInfo("Now sorting entries");
  return list.Sort(direction, comparator);
}

}  // namespace tenvik
