#include "list_tools/compare_lists.h"

#include <vector>

#include "bridge/callbacks.h"
#include "files/file_item.h"

namespace tenvik {

namespace {

// One list as the comparison sees it: its sorted order, computed aside, and
// the items found in common, marked by link position. The list itself
// changes only when the comparison is applied.
class Side {
 public:
  Side(ItemList& list, Comparator comparator)
      : list_(list), order_(list.SortedOrder(0, comparator)), common_(list.Count()) {}

  uint32_t count() const { return list_.Count(); }
  // The item at a sorted position.
  FileItem* At(uint32_t i) const {
    return static_cast<FileItem*>(list_.AtLink(order_.empty() ? i : order_[i]));
  }
  void MarkCommon(uint32_t i) { common_[order_.empty() ? i : order_[i]] = true; }

  // Takes the sorted order and gives every item its state and flag: 1 when
  // in common, else 0; states inverted when the common items are not kept.
  void Apply(bool keep) {
    list_.TakeOrder(std::move(order_));
    for (uint32_t link = 0; link < list_.Count(); ++link) {
      auto* item = static_cast<FileItem*>(list_.AtLink(link));
      if (item == nullptr) continue;
      const int32_t value = common_[link] ? 1 : 0;
      item->flag = value;
      item->state = keep ? value : 1 - value;
    }
  }

 private:
  ItemList& list_;
  std::vector<uint32_t> order_;
  std::vector<bool> common_;
};

void ReportPass(ItemList& list) {
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) list.Progress(i, count);
}

bool Equal(Comparator comparator, const Item* a, const Item* b) {
  return a != nullptr && b != nullptr && comparator(*a, *b) == 0;
}

}  // namespace

int32_t CompareFileLists(ItemList& first, ItemList& second, Comparator comparator, bool keep) {
  // Both lists stay as they are while the host is called; they change together at the end.
  bridge::ShowInfo("Now de-selecting all entries");
  ReportPass(first);
  ReportPass(second);
  bridge::ShowInfo("Now sorting lists");
  Side a_side(first, comparator);
  Side b_side(second, comparator);

  bridge::ShowInfo("Now comparing lists");
  const uint32_t first_count = a_side.count();
  const uint32_t second_count = b_side.count();
  uint32_t j = 0;
  for (uint32_t i = 0; i < first_count; ++i) {
    const FileItem* a = a_side.At(i);
    if (a == nullptr) continue;
    // The second list is sorted too, so its position only moves forward.
    while (j < second_count) {
      const Item* b = b_side.At(j);
      if (b != nullptr && comparator(*b, *a) >= 0) break;
      ++j;
    }
    if (j >= second_count) break;
    const FileItem* b = b_side.At(j);
    if (!Equal(comparator, a, b)) continue;
    a_side.MarkCommon(i);
    b_side.MarkCommon(j);
    const bool interrupted = first.PollWith(100) != 0;
    first.Progress(i, first_count);
    // The rest of the equal run on both sides is consumed, and marked unless
    // the host asked to stop.
    while (i + 1 < first_count && Equal(comparator, a_side.At(i + 1), a)) {
      ++i;
      if (!interrupted) a_side.MarkCommon(i);
    }
    while (j + 1 < second_count && Equal(comparator, b_side.At(j + 1), b)) {
      ++j;
      if (!interrupted) b_side.MarkCommon(j);
    }
    ++j;
  }
  a_side.Apply(keep);
  b_side.Apply(keep);
  return 1;
}

}  // namespace tenvik
