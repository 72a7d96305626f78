// Operations that any list answers, whatever its items.
#include "api/exports.h"
#include "api/guard.h"
#include "bridge/callbacks.h"

namespace tenvik::api {

// Answers 0 for a missing list, a refused call or a caught failure; otherwise it answers whatever
// the list's own Clear returns.
int32_t Clear(int32_t list_id) {
  return Guarded("Clear", 0, [&] {
    ItemList* list = get_list(list_id);
    if (list == nullptr) {
      LogError("The list pointer is NULL", "Getting list to clear", "Clear");
      return 0;
    }
    return list->Clear();
  });
}

int32_t GetCount(int32_t list_id, int32_t mode) {
  // Only a call on the match list may run while a review is under way; a call on any other list is
  // refused when another export is running.
  return Guarded("GetCount", -1, DuringReviewOnMatchList(list_id), [&] {
    bridge::ShowInfo("Now counting entries");
    // Modes -1, 0 and 1 are the only ones passed on to CountByState; any other mode answers -1,
    // though the info message has already been shown.
    if (mode < -1 || mode > 1) return -1;
    ItemList* list = get_list(list_id);
    if (list == nullptr) return -1;
    return list->CountByState(mode);
  });
}

int32_t SetState(int32_t list_id, int32_t index, int32_t state) {
  return Guarded("SetState", -1, DuringReviewOnMatchList(list_id), [&] {
    ItemList* list = get_list(list_id);
    if (list == nullptr) return -1;
    // The index and state are passed through as given, and SetStateRange's answer becomes the
    // export's answer.
    return list->SetStateRange(index, state);
  });
}

}  // namespace tenvik::api

namespace tenvik {

std::span<const TvExportEntry> GenericListExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(SetState),
      TV_EXPORT_ENTRY(GetCount),
      TV_EXPORT_ENTRY(Clear),
  };
  return entries;
}

}  // namespace tenvik
