#pragma once
// The layout of the file last searched, painted into the viewer's surface.
#include "lists/item_list.h"

namespace tenvik {

class MatchView : public Item, public Reporter {
 public:
  MatchView() : Reporter(throttle_counters()) {}
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }
};

}  // namespace tenvik
