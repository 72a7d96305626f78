#pragma once
// A compiled pattern with its search state and its list of matches.
#include "lists/item_list.h"

namespace tenvik {

class PatternEngine : public Reporter {
 public:
  PatternEngine() : Reporter(throttle_counters()) {}
  ItemList& match_list() { return match_list_; }
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

 private:
  ItemList match_list_{ItemKind::Match};
};

}  // namespace tenvik
