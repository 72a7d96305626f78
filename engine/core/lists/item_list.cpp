/*
 * Implements the item container: a vector of owned item pointers in insertion order, plus an
 * optional index of link positions that gives the sorted order. Position lookups go through the
 * index when present, while the cursor always holds a link position. Any append or deletion drops
 * the index. Sorting works on a separate array, which TakeOrder installs afterward.
 */
#include "lists/item_list.h"

#include <utility>

namespace tenvik {

// A function-local static, built on first use and shared by every list.
ThrottleCounters& ItemList::throttle_counters() {
  static ThrottleCounters counters;
  return counters;
}

int32_t CompareState(const Item& a, const Item& b) {
  // Compared unsigned, so a negative state sorts after 1: -1 becomes 4294967295.
  const auto sa = static_cast<uint32_t>(a.state), sb = static_cast<uint32_t>(b.state);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

ItemList::ItemList(ItemKind kind) : Reporter(throttle_counters()), kind_(kind) {}

ItemList::ItemList(ItemKind kind, size_t count)
    : Reporter(throttle_counters()), kind_(kind), links_(count, nullptr) {}

ItemList::~ItemList() { Clear(); }

// Without an index, a position is its own link position.
size_t ItemList::LinkPosition(size_t i) const { return index_ ? (*index_)[i] : i; }

Item* ItemList::GetAt(size_t i) {
  if (i >= links_.size()) return nullptr;
  // The cursor stores the link, so Next and Current then walk insertion order even after a sort.
  cursor_ = LinkPosition(i);
  return links_[cursor_];
}

Item* ItemList::First() {
  if (links_.empty()) {
    cursor_ = kNoCursor;
    return nullptr;
  }
  cursor_ = 0;
  return links_[0];
}

Item* ItemList::Next() {
  // From no cursor, Next starts again at the first link.
  if (cursor_ == kNoCursor) return First();
  if (cursor_ + 1 >= links_.size()) {
    cursor_ = kNoCursor;
    return nullptr;
  }
  return links_[++cursor_];
}

Item* ItemList::Current() const { return cursor_ == kNoCursor ? nullptr : links_[cursor_]; }

int32_t ItemList::Append(Item* item) {
  DropIndex();
  links_.push_back(item);
  cursor_ = links_.size() - 1;
  return 1;
}

// Kept items move down in their original order. Links beyond the end of `chosen` are kept.
size_t ItemList::RemoveChosen(const std::vector<bool>& chosen) {
  size_t kept = 0;
  const size_t before = links_.size();
  for (size_t i = 0; i < before; ++i) {
    Item* item = links_[i];
    if (i < chosen.size() && chosen[i]) {
      DestroyItem(item);
    } else {
      links_[kept++] = item;
    }
  }
  links_.resize(kept);
  DropIndex();
  cursor_ = kNoCursor;
  return before - kept;
}

int32_t ItemList::DeleteCurrent() {
  if (cursor_ == kNoCursor) return 0;
  DestroyItem(links_[cursor_]);
  links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  // After the erase, the same slot holds the item that followed, so the cursor now points to it.
  if (cursor_ >= links_.size()) cursor_ = kNoCursor;  // the next node, none after the last
  DropIndex();
  return 1;
}

int32_t ItemList::DeleteAt(size_t i) {
  if (i >= links_.size()) return 0;
  // The position is turned into a link first, so deleting position 0 of a sorted list removes the
  // first item in sorted order.
  cursor_ = LinkPosition(i);
  return DeleteCurrent();
}

int32_t ItemList::Clear() {
  DropIndex();
  for (Item* item : links_) DestroyItem(item);
  links_.clear();
  // Releases the vector's memory as well as the items.
  links_.shrink_to_fit();
  cursor_ = kNoCursor;
  return 1;
}

// The identity index: position i maps to link i. An empty list gets no index and answers 0.
int32_t ItemList::BuildIndex() {
  DropIndex();
  if (links_.empty()) return 0;
  std::vector<uint32_t> index(links_.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<uint32_t>(i);
  index_ = std::move(index);
  return 1;
}

// Sorting by one comparator and direction over the list's links.
struct ItemList::Ordering {
  const std::vector<Item*>& links;
  Comparator comparator;
  int32_t direction;

  int32_t Compare(uint32_t a, uint32_t b) const {
    // A direction of -1 reverses every comparison and so gives a descending order.
    return comparator(*links[a], *links[b]) * direction;
  }

  // Median-of-three quicksort over the index array. The scans are bounded
  // by the range, so a comparator that answers "less" for equal items (or
  // for everything) can neither read outside the array nor loop. The larger
  // half is handled by the loop, keeping the stack depth logarithmic.
  void QuickSort(std::vector<uint32_t>& a, int64_t lo, int64_t hi) const {
    // Ranges of five or fewer are left to the insertion pass in Sorted.
    while (hi - lo > 4) {
      const int64_t mid = (lo + hi) / 2;
      // These three swaps order lo, mid and hi, so the median ends up at mid.
      if (Compare(a[lo], a[mid]) > 0) std::swap(a[lo], a[mid]);
      if (Compare(a[lo], a[hi]) > 0) std::swap(a[lo], a[hi]);
      if (Compare(a[mid], a[hi]) > 0) std::swap(a[mid], a[hi]);
      // The median pivot is parked at hi - 1, out of the range the scans swap.
      std::swap(a[mid], a[hi - 1]);
      const uint32_t pivot = a[hi - 1];
      int64_t i = lo;
      int64_t j = hi - 1;
      for (;;) {
        // Each scan stops at the range's edge even if the comparator never answers "not less".
        while (++i < hi - 1 && Compare(a[i], pivot) < 0) {
        }
        while (--j > lo && Compare(a[j], pivot) > 0) {
        }
        if (i > j || i >= hi - 1) break;
        std::swap(a[i], a[j]);
      }
      if (i > hi - 1) i = hi - 1;
      std::swap(a[i], a[hi - 1]);
      // The smaller part is sorted by recursion; the larger part becomes the next round of the
      // loop.
      if (j - lo < hi - (i + 1)) {
        QuickSort(a, lo, j);
        lo = i + 1;
      } else {
        QuickSort(a, i + 1, hi);
        hi = j;
      }
    }
  }

  std::vector<uint32_t> Sorted() const {
    std::vector<uint32_t> a(links.size());
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint32_t>(i);
    QuickSort(a, 0, static_cast<int64_t>(a.size()) - 1);
    // A final insertion pass puts the nearly sorted small ranges in order.
    for (size_t k = 1; k < a.size(); ++k) {
      const uint32_t moving = a[k];
      size_t m = k;
      // Moves an item only past items strictly greater, so equal items keep their relative order
      // from the quicksort.
      while (m > 0 && Compare(a[m - 1], moving) > 0) {
        a[m] = a[m - 1];
        --m;
      }
      a[m] = moving;
    }
    return a;
  }
};

std::vector<uint32_t> ItemList::SortedOrder(int32_t direction, Comparator comparator) const {
  if (links_.size() < 2 || comparator == nullptr) return {};
  // Direction 0 gives ascending order; any other value gives descending.
  return Ordering{links_, comparator, direction == 0 ? 1 : -1}.Sorted();
}

void ItemList::TakeOrder(std::vector<uint32_t> order) {
  // An order of the wrong length, such as one computed before an append, is ignored.
  if (order.size() != links_.size() || order.empty()) return;
  index_ = std::move(order);
}

int32_t ItemList::Sort(int32_t direction, Comparator comparator) {
  std::vector<uint32_t> order = SortedOrder(direction, comparator);
  // Fewer than two items or no comparator answers -1 and leaves any existing order in place.
  if (order.empty()) return -1;
  TakeOrder(std::move(order));
  return 1;
}

int32_t ItemList::CountByState(int32_t state) {
  const uint32_t count = Count();
  // -1 counts every item at once, with no poll; states below -1 are refused.
  if (state == -1) return static_cast<int32_t>(count);
  if (state < -1) return -1;
  int32_t found = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const Item* item = GetAt(i);
    if (item != nullptr && item->state == state) ++found;
    // On interruption, the count so far is answered without a final progress report.
    if (Poll() != 0) return found;
    Progress(i, count);
  }
  Progress(count, count);
  return found;
}

int32_t ItemList::SetStateRange(int64_t index, int32_t state) {
  // -1 toggles each state; 0 and 1 set it.
  if (state < -1 || state > 1) return -1;
  const uint32_t count = Count();
  size_t begin = 0;
  size_t end = count;
  // -1 means the whole list; any other index is a single position.
  if (index != -1) {
    if (index < 0 || index >= static_cast<int64_t>(count)) return -1;
    begin = static_cast<size_t>(index);
    end = begin + 1;
  }
  // How far to go is decided while the host is asked; the states change after.
  size_t stop = end;
  for (size_t i = begin; i < end; ++i) {
    // The item reached when the poll says stop is still included. Example: for ten items, a stop
    // at i = 3 changes positions 0 to 3 and answers 4.
    if (PollWith(100) != 0) {
      stop = i + 1;
      break;
    }
    Progress(static_cast<uint32_t>(i), count);
  }
  int32_t changed = 0;
  for (size_t i = begin; i < stop; ++i) {
    // Reads by link without moving the cursor, which the host's callbacks may have left somewhere.
    Item* item = AtLink(LinkPosition(i));
    if (item == nullptr) continue;
    item->state = state == -1 ? (item->state == 0 ? 1 : 0) : state;
    ++changed;
  }
  // The closing progress report is sent only when the whole range was covered.
  if (stop == end) Progress(count, count);
  return changed;
}

int32_t ItemList::MarkDuplicates(Comparator comparator, ItemAction mark, ItemAction unmarked) {
  // Refused before sorting, which is why order[0] below always exists.
  if (links_.size() < 2 || comparator == nullptr || mark == nullptr) return -1;
  std::vector<uint32_t> order = SortedOrder(0, comparator);
  const uint32_t count = Count();
  std::vector<bool> marked(count);
  // The reference changes only on a difference, so each item is compared to the first item of its
  // run of equals.
  const Item* reference = links_[order[0]];
  int32_t found = 0;
  for (uint32_t i = 1; i < count; ++i) {
    const Item* item = links_[order[i]];
    if (comparator(*reference, *item) == 0) {
      // Marks are kept by link position, which stays valid after TakeOrder.
      marked[order[i]] = true;
      ++found;
    } else {
      reference = item;
    }
    Poll();  // marking goes on whatever the host answers
    Progress(i, count);
  }
  // The list takes the sorted order before any action runs.
  TakeOrder(std::move(order));
  // The actions run in insertion order, once the order change is done.
  for (uint32_t link = 0; link < count; ++link) {
    if (marked[link]) {
      mark(*links_[link]);
    } else if (unmarked != nullptr) {
      unmarked(*links_[link]);
    }
  }
  return found;
}

}  // namespace tenvik
