#include "patterns/literal_count.h"

#include "text/ascii.h"

namespace tenvik::patterns {

LiteralCount::LiteralCount(std::string_view needle, bool case_sensitive, bool whole_word,
                           uint64_t size)
    : finder_(needle, case_sensitive),
      whole_word_(whole_word),
      size_(size),
      step_(size / 100 > 0 ? size / 100 : 1),
      next_step_at_(step_) {}

uint64_t LiteralCount::NeededFrom() const {
  // The whole-word test reads the byte before a start.
  return whole_word_ && next_ > 0 ? next_ - 1 : next_;
}

void LiteralCount::Search(std::string_view window, uint64_t start) {
  const size_t n = finder_.size();
  if (n == 0) return;
  const uint64_t end = start + window.size();
  // An occurrence must end where the window still holds the byte after it,
  // which the whole-word test reads; at the text's end nothing follows.
  const uint64_t limit = end == size_ || !whole_word_ || end == start ? end : end - 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(window.data());
  // Occurrences come in batches: dense ones (a letter in a run of it) cost
  // a vector round per 64 starts rather than a search call each.
  constexpr size_t kBatch = 256;
  size_t starts[kBatch];
  while (next_ + n <= limit) {
    const size_t found = finder_.FindEach(bytes, static_cast<size_t>(next_ - start),
                                          static_cast<size_t>(limit - start), starts, kBatch);
    if (found == 0) {
      next_ = limit - n + 1;  // every start before this was looked at
      return;
    }
    for (size_t i = 0; i < found; ++i) {
      const size_t at = starts[i];
      if (!whole_word_ || WholeWordTest(window, at, at + n)) ++count_;
      next_ = start + at + n;
      // As the whole search: it goes on after the occurrence with a progress
      // report and a poll, unless the occurrence ends the text.
      if (next_ >= size_) return;
      if (next_ >= next_step_at_) {  // a compare, not a division: it runs per occurrence
        next_step_at_ = (next_ / step_ + 1) * step_;
        progress_.push_back({polls_, next_});
      }
      ++polls_;
    }
  }
}

}  // namespace tenvik::patterns
