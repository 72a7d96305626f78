#pragma once
// The container of every engine list. Items keep their order of insertion;
// an index array gives access by position and carries the order of the last
// sort until the next append, deletion or clear.
//
// A bulk change that calls the host on the way (a poll, a progress report,
// a prompt) decides while it calls, with the list untouched, then changes
// the list in one go without calling back: a host that reads the list
// inside a callback sees it whole, as it was or as it is after.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/reporter.h"
#include "lists/item.h"

namespace tenvik {

// Negative when a sorts before b, 0 when equal, positive after.
using Comparator = int32_t (*)(const Item& a, const Item& b);
using ItemAction = void (*)(Item& item);

// The state key every list sorts by: 0 before 1.
int32_t CompareState(const Item& a, const Item& b);

class ItemList : public Item, public Reporter {
 public:
  explicit ItemList(ItemKind kind = ItemKind::Generic);
  // A list of `count` positions whose items are absent.
  ItemList(ItemKind kind, size_t count);
  ~ItemList() override;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  ItemKind kind() const { return kind_; }
  uint32_t Count() const { return static_cast<uint32_t>(links_.size()); }

  // The item at position i (in the last sort's order while it lasts), or none.
  Item* GetAt(size_t i);
  template <class T>
  T* As(size_t i) {
    return static_cast<T*>(GetAt(i));
  }
  Item* First();
  Item* Next();
  Item* Current() const;
  // The item at link position i (order of insertion, whatever the sort);
  // none past the end. Leaves the cursor alone, which a host's reads move.
  Item* AtLink(size_t i) const { return i < links_.size() ? links_[i] : nullptr; }

  // Takes ownership of the item.
  int32_t Append(Item* item);
  template <class T>
  int32_t Append(std::unique_ptr<T> item) {
    return Append(static_cast<Item*>(item.release()));
  }
  // Appends every item in one go.
  template <class T>
  void AppendAll(std::vector<std::unique_ptr<T>> items);
  // Clears the list and takes `items` in their place, with the index built.
  template <class T>
  void ReplaceItems(std::vector<std::unique_ptr<T>> items) {
    Clear();
    AppendAll(std::move(items));
    BuildIndex();
  }
  int32_t DeleteCurrent();
  int32_t DeleteAt(size_t i);
  // Removes, in one pass, the items at the link positions marked in `chosen`;
  // answers how many.
  size_t RemoveChosen(const std::vector<bool>& chosen);
  int32_t Clear();
  int32_t BuildIndex();
  bool HasIndex() const { return index_.has_value(); }

  int32_t Sort(int32_t direction, Comparator comparator);
  // The link positions in the order a Sort would give, computed aside: the
  // list is not changed. Empty when Sort would refuse (fewer than two items
  // or no comparator).
  std::vector<uint32_t> SortedOrder(int32_t direction, Comparator comparator) const;
  // Makes `order` (from SortedOrder) the list's order; an empty one changes nothing.
  void TakeOrder(std::vector<uint32_t> order);

  int32_t CountByState(int32_t state);
  int32_t SetStateRange(int64_t index, int32_t state);
  // Sorts ascending by `comparator` and applies `mark` to every item equal
  // to the one before it, `unmarked` (when given) to every other item.
  int32_t MarkDuplicates(Comparator comparator, ItemAction mark, ItemAction unmarked = nullptr);

  // Counters shared by every list of the engine.
  static ThrottleCounters& throttle_counters();

 private:
  void DropIndex() { index_.reset(); }
  size_t LinkPosition(size_t i) const;
  void DestroyItem(Item* item) { delete item; }
  struct Ordering;

  ItemKind kind_;
  std::vector<Item*> links_;                // order of insertion
  std::optional<std::vector<uint32_t>> index_;  // link positions in position order
  static constexpr size_t kNoCursor = static_cast<size_t>(-1);
  size_t cursor_ = kNoCursor;               // a link position
};

template <class T>
void ItemList::AppendAll(std::vector<std::unique_ptr<T>> items) {
  if (items.empty()) return;
  DropIndex();
  links_.reserve(links_.size() + items.size());
  for (std::unique_ptr<T>& item : items) links_.push_back(item.release());
  cursor_ = links_.size() - 1;
}

}  // namespace tenvik
