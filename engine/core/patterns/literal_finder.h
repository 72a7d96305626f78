#pragma once
// Finds a literal in a stretch of text, exactly or with the A-Z fold. Two
// bytes of the needle chosen for their rarity in text are compared across a
// whole vector of candidate starts at once; only starts where both agree are
// compared in full. The answer is always the leftmost occurrence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::patterns {

class LiteralFinder {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  LiteralFinder() = default;
  LiteralFinder(std::string_view needle, bool case_sensitive) { Prepare(needle, case_sensitive); }
  void Prepare(std::string_view needle, bool case_sensitive);

  // The first start at or after `from` whose occurrence ends at or before
  // `to`; npos when there is none. An empty needle is never found.
  size_t Find(const uint8_t* text, size_t from, size_t to) const;

  // The occurrences Find gives when called again from the end of each one
  // it answered, at most `capacity` of them, stored in `starts` leftmost
  // first; answers how many. Dense occurrences cost one vector round per
  // 64 starts here rather than one call each.
  size_t FindEach(const uint8_t* text, size_t from, size_t to, size_t* starts,
                  size_t capacity) const;

  size_t size() const { return needle_.size(); }

  // True when the needle occurs at `at` (size() bytes are read from there).
  bool Verify(const uint8_t* at) const;

  // A probe of the needle: the byte at `offset`, compared after OR-ing `mask`.
  struct Probe {
    size_t offset = 0;
    uint8_t value = 0;
    uint8_t mask = 0;
  };

 private:
  size_t ScanScalar(const uint8_t* text, size_t from, size_t last) const;

  std::string needle_;  // folded when the search is case-blind
  bool case_sensitive_ = true;
  Probe first_;
  Probe second_;
  bool probes_decide_ = false;  // the probes cover the whole needle: no Verify
};

}  // namespace tenvik::patterns
