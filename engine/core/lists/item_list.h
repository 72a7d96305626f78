#pragma once
// The container of every engine list. Items keep their order of insertion;
// an index array gives access by position and carries the order of the last
// sort until the next append, deletion or clear.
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

class ItemList : public Item, public Reporter {
 public:
  explicit ItemList(ItemKind kind = ItemKind::Generic, bool owns_items = true);
  // A list of `count` positions whose items are absent.
  ItemList(ItemKind kind, size_t count);
  ~ItemList() override;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  ItemKind kind() const { return kind_; }
  bool owns_items() const { return owns_items_; }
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

  // Takes ownership when the list owns its items.
  int32_t Append(Item* item);
  template <class T>
  int32_t Append(std::unique_ptr<T> item) {
    return Append(static_cast<Item*>(item.release()));
  }
  int32_t DeleteCurrent();
  int32_t DeleteAt(size_t i);
  // Removes, in one pass, every item the predicate chooses; answers how many.
  template <class Pred>
  size_t RemoveIf(Pred pred);
  int32_t Clear();
  int32_t BuildIndex();
  bool HasIndex() const { return index_.has_value(); }

  int32_t Sort(int32_t direction, Comparator comparator);
  Comparator last_comparator() const { return last_comparator_; }
  int32_t sort_direction() const { return direction_; }

  int32_t CountByState(int32_t state);
  int32_t SetStateRange(int64_t index, int32_t state);
  int32_t MarkDuplicates(Comparator comparator, ItemAction action);

  // Counters shared by every list of the engine.
  static ThrottleCounters& throttle_counters();

 private:
  void DropIndex() { index_.reset(); }
  size_t LinkPosition(size_t i) const;
  void DestroyItem(Item* item) { delete item; }
  void QuickSort(std::vector<uint32_t>& a, int64_t lo, int64_t hi);
  int32_t Compare(uint32_t a, uint32_t b) const;

  ItemKind kind_;
  bool owns_items_;
  int32_t direction_ = 1;
  std::vector<Item*> links_;                // order of insertion
  std::optional<std::vector<uint32_t>> index_;  // link positions in position order
  static constexpr size_t kNoCursor = static_cast<size_t>(-1);
  size_t cursor_ = kNoCursor;               // a link position
  Comparator last_comparator_ = nullptr;
};

template <class Pred>
size_t ItemList::RemoveIf(Pred pred) {
  size_t kept = 0;
  const size_t before = links_.size();
  for (size_t i = 0; i < before; ++i) {
    Item* item = links_[i];
    if (pred(item)) {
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

}  // namespace tenvik
