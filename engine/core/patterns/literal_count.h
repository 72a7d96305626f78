#pragma once
// Counting one literal in a file read piece by piece, without the whole text
// in memory: the occurrences, the whole-word test and the progress and polls
// a search of the whole text makes are the same, so the pattern engine can
// replay that search's callbacks afterwards (PatternEngine::ReplayCount).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "patterns/literal_finder.h"

namespace tenvik::patterns {

class LiteralCount {
 public:
  // A progress report the search of the whole text makes after the
  // occurrence numbered `occurrence` (from 0), ending at `position`.
  struct ProgressAt {
    uint64_t occurrence = 0;
    uint64_t position = 0;
  };

  // `size`: the length of the whole text, at most 2^32 - 1 bytes.
  LiteralCount(std::string_view needle, bool case_sensitive, bool whole_word, uint64_t size);

  // Searches `window`, the next bytes of the text from `start` on; it must
  // begin at or before NeededFrom(). Windows end in increasing order, the
  // last one at the text's end.
  void Search(std::string_view window, uint64_t start);
  // The first byte of the text a later window must still hold.
  uint64_t NeededFrom() const;

  size_t needle_size() const { return finder_.size(); }
  uint64_t size() const { return size_; }
  // Occurrences that passed the whole-word test.
  uint64_t count() const { return count_; }
  // Occurrences after which the whole search reports progress and polls:
  // all but one that ends at the text's end.
  uint64_t polls() const { return polls_; }
  const std::vector<ProgressAt>& progress() const { return progress_; }

 private:
  LiteralFinder finder_;
  bool whole_word_;
  uint64_t size_;
  uint64_t step_;        // the progress step of the whole search: one percent
  uint64_t next_step_at_;  // the first end past the last step reported
  uint64_t next_ = 0;    // where the next occurrence may start
  uint64_t count_ = 0;
  uint64_t polls_ = 0;
  std::vector<ProgressAt> progress_;
};

}  // namespace tenvik::patterns
