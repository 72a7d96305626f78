#pragma once
// A compiled pattern with its search state and its list of matches.
#include <cstddef>
#include <string_view>

#include "lists/item_list.h"
#include "patterns/match_record.h"

namespace tenvik {

class PatternEngine : public Reporter {
 public:
  PatternEngine() : Reporter(throttle_counters()) {}

  // Matches of the last search, MatchRecord items in text order.
  ItemList& match_list() { return match_list_; }

  // The text searched; the caller keeps it in place while the matches are used.
  void SetText(std::string_view text) { text_ = text; }
  std::string_view text() const { return text_; }

  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

 private:
  ItemList match_list_{ItemKind::Match};
  std::string_view text_;
};

}  // namespace tenvik
