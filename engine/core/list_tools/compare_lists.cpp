#include "list_tools/compare_lists.h"

#include "bridge/callbacks.h"
#include "files/file_item.h"

namespace tenvik {

namespace {

FileItem* FileAt(ItemList& list, uint32_t i) { return static_cast<FileItem*>(list.GetAt(i)); }

void Mark(FileItem* item, int32_t value) {
  if (item == nullptr) return;
  item->state = value;
  item->flag = value;
}

void MarkAll(ItemList& list, int32_t value) {
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    Mark(FileAt(list, i), value);
    list.Progress(i, count);
  }
}

void InvertStates(ItemList& list) {
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    if (Item* item = list.GetAt(i)) item->state = item->state == 0 ? 1 : 0;
  }
}

bool Equal(Comparator comparator, Item* a, Item* b) {
  return a != nullptr && b != nullptr && comparator(*a, *b) == 0;
}

}  // namespace

int32_t CompareFileLists(ItemList& first, ItemList& second, Comparator comparator, bool keep) {
  bridge::ShowInfo("Now de-selecting all entries");
  MarkAll(first, 0);
  MarkAll(second, 0);
  bridge::ShowInfo("Now sorting lists");
  first.Sort(0, comparator);
  second.Sort(0, comparator);

  bridge::ShowInfo("Now comparing lists");
  const uint32_t first_count = first.Count();
  const uint32_t second_count = second.Count();
  uint32_t j = 0;
  for (uint32_t i = 0; i < first_count; ++i) {
    FileItem* a = FileAt(first, i);
    if (a == nullptr) continue;
    // The second list is sorted too, so its position only moves forward.
    while (j < second_count) {
      Item* b = second.GetAt(j);
      if (b != nullptr && comparator(*b, *a) >= 0) break;
      ++j;
    }
    if (j >= second_count) break;
    FileItem* b = FileAt(second, j);
    if (!Equal(comparator, a, b)) continue;
    Mark(a, 1);
    Mark(b, 1);
    const bool interrupted = first.PollWith(100) != 0;
    first.Progress(i, first_count);
    // The rest of the equal run on both sides is consumed, and marked unless
    // the host asked to stop.
    while (i + 1 < first_count && Equal(comparator, FileAt(first, i + 1), a)) {
      ++i;
      if (!interrupted) Mark(FileAt(first, i), 1);
    }
    while (j + 1 < second_count && Equal(comparator, FileAt(second, j + 1), b)) {
      ++j;
      if (!interrupted) Mark(FileAt(second, j), 1);
    }
    ++j;
  }
  if (!keep) {
    InvertStates(first);
    InvertStates(second);
  }
  return 1;
}

}  // namespace tenvik
