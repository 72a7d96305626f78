#pragma once
// Safe copies of the files a replace run changes, and their restoring.
#include "lists/item_list.h"

namespace tenvik {

class UndoStore : public Reporter {
 public:
  UndoStore() : Reporter(throttle_counters()) {}
  ItemList& list() { return list_; }
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

 private:
  ItemList list_{ItemKind::UndoEntry};
};

}  // namespace tenvik
