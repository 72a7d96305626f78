/*
 * Merges the find match list with an optional exclusion list into one vector of ranges for the
 * layouts, each range cut to the content size. Merger holds the content size, the output vector
 * and the Reporter. Every range taken polls the host, and a stop request ends the merge with -1.
 * Outside mode interleaves both lists by offset; inside mode turns the gaps between exclusion
 * matches into excluded ranges.
 */
#include "view/range_merge.h"

#include <algorithm>

#include "patterns/match_record.h"

namespace tenvik {

namespace {

class Merger {
 public:
  Merger(size_t content_size, Reporter& poller, std::vector<ViewRange>& out)
      : size_(content_size), poller_(poller), out_(out) {}

  // The match at position i cut to the content; none when it cannot be read.
  const MatchRecord* Record(ItemList& list, size_t i) {
    // A list of another kind yields no record, which every caller treats as a failure and answers
    // -1.
    return list.kind() == ItemKind::Match ? list.As<MatchRecord>(i) : nullptr;
  }
  ViewRange Cut(const MatchRecord& record, SegmentKind kind, size_t match) const {
    // The start is clamped first, then the length to what remains: offset 90 with length 20 in 100
    // bytes gives [90, 100).
    const size_t start = std::min<size_t>(record.offset, size_);
    const size_t length = std::min<size_t>(record.length, size_ - start);
    return ViewRange{start, start + length, static_cast<uint32_t>(match), kind};
  }
  // Adds a range; false when the host asked to stop.
  bool Take(const ViewRange& range) {
    out_.push_back(range);
    return Tick();
  }
  bool Tick() {
    if (poller_.Poll() != 0) return false;
    poller_.Pulse();
    return true;
  }
  size_t content_size() const { return size_; }

 private:
  size_t size_;
  Reporter& poller_;
  std::vector<ViewRange>& out_;
};

constexpr int32_t kStopped = -1;

int32_t MergeOutside(Merger& m, ItemList& finds, ItemList& exclusions) {
  const size_t find_count = finds.Count();
  size_t f = 0;
  for (size_t e = 0; e < exclusions.Count(); ++e) {
    const MatchRecord* excluded = m.Record(exclusions, e);
    if (excluded == nullptr) return kStopped;
    for (; f < find_count; ++f) {
      const MatchRecord* found = m.Record(finds, f);
      if (found == nullptr) return kStopped;
      if (found->offset > excluded->offset) break;
      if (!m.Take(m.Cut(*found, SegmentKind::FindMatch, f))) return kStopped;
    }
    // Find matches starting at or before this exclusion's offset were taken first, so on equal
    // offsets the find match comes before the excluded range.
    if (!m.Take(m.Cut(*excluded, SegmentKind::Excluded, 0))) return kStopped;
  }
  // Find matches after the last exclusion match.
  for (; f < find_count; ++f) {
    const MatchRecord* found = m.Record(finds, f);
    if (found == nullptr) return kStopped;
    if (!m.Take(m.Cut(*found, SegmentKind::FindMatch, f))) return kStopped;
  }
  return 1;
}

// The excluded ranges are the gaps between exclusion matches; find matches
// are taken only while they start within the exclusion match at hand.
int32_t MergeInside(Merger& m, ItemList& finds, ItemList& exclusions) {
  const size_t find_count = finds.Count();
  size_t position = 0;
  size_t f = 0;
  for (size_t e = 0; e < exclusions.Count(); ++e) {
    const MatchRecord* record = m.Record(exclusions, e);
    if (record == nullptr) return kStopped;
    const ViewRange area = m.Cut(*record, SegmentKind::Excluded, 0);
    // With exclusion matches at [10, 20) and [30, 40) in 50 bytes, the excluded ranges become [0,
    // 10), [20, 30) and [40, 50).
    if (area.start > position) {
      if (!m.Take(ViewRange{position, area.start, 0, SegmentKind::Excluded})) return kStopped;
    }
    for (; f < find_count; ++f) {
      const MatchRecord* found = m.Record(finds, f);
      if (found == nullptr) return kStopped;
      // The inner walk stops at a find match outside this exclusion match without advancing f, so
      // the next exclusion match tests the same find match.
      if (found->offset < record->offset || found->offset > record->end()) break;
      if (!m.Take(m.Cut(*found, SegmentKind::FindMatch, f))) return kStopped;
    }
    // The max keeps position from moving back when an exclusion match lies inside an earlier one.
    position = std::max(position, area.end);
    // Polls once per exclusion match, even when it added no range.
    if (!m.Tick()) return kStopped;
  }
  if (position < m.content_size()) {
    if (!m.Take(ViewRange{position, m.content_size(), 0, SegmentKind::Excluded})) {
      return kStopped;
    }
  }
  return 1;
}

}  // namespace

int32_t MergeRanges(ItemList& finds, ItemList* exclusions, bool inside, size_t content_size,
                    Reporter& poller, std::vector<ViewRange>& out) {
  out.clear();
  Merger merger(content_size, poller, out);
  // Without exclusions every find match is taken in list order.
  if (exclusions == nullptr) {
    for (size_t f = 0; f < finds.Count(); ++f) {
      const MatchRecord* found = merger.Record(finds, f);
      if (found == nullptr) return kStopped;
      if (!merger.Take(merger.Cut(*found, SegmentKind::FindMatch, f))) return kStopped;
    }
    return 1;
  }
  return inside ? MergeInside(merger, finds, *exclusions)
                : MergeOutside(merger, finds, *exclusions);
}

}  // namespace tenvik
