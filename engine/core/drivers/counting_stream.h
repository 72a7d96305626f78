#pragma once
// A find run that only counts its matches reads each large file through one
// small window that stays in the cache, in place of a buffer the size of the
// file: the literal of every search the file is to get is counted as the
// bytes pass, and each search then replays what its count saw. Files whose
// searches are not all single literals (expressions, tags), and runs with an
// exclusion pattern, load the whole text as before.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/engine_steps.h"
#include "files/content_stream.h"
#include "patterns/literal_count.h"
#include "patterns/pattern_engine.h"

namespace tenvik::drivers {

// How counting runs read; tests shrink the window or turn the reads off.
struct CountingReads {
  bool enabled = true;
  // The bytes read at a time; a file larger than this comes through the window.
  size_t window = size_t{1} << 18;
};
CountingReads& CountingReadSettings();
// The files that came through a window so far, for tests to see.
uint64_t FilesCountedWhileRead();

// The patterns each file is searched with, in order.
struct SearchedPatterns {
  bool from_pairs = false;  // each selected string pair's find text; else the find pattern
  bool expression = false;
  bool caret = false;
};

class CountingStream final : public ContentStream {
 public:
  CountingStream(const EngineParts& parts, SearchFlags flags, bool text_check,
                 SearchedPatterns patterns);

  bool Begin(uint64_t size) override;
  std::span<char> Room() override;
  void Filled(size_t bytes) override;
  bool ChecksText() const override { return text_check_; }
  // The size above which files come through the window: the largest value
  // when none would (reads turned off, an exclusion pattern, a search that
  // is not one literal).
  uint64_t Window();

  // The next search of the file that came through the stream, with the find
  // engine's pattern: its answer, with the callbacks of a search of the
  // whole text. None when that pattern was not counted (the host changed
  // the string pairs while the file was read): the caller searches the
  // whole text itself.
  std::optional<int32_t> ReplayNextSearch(PatternEngine& find);

 private:
  // Counts the literal of every search the file will get; false when one of
  // them is not a single literal.
  bool Plan(uint64_t size);
  bool PlanPairs(uint64_t size);
  void Count(const std::string& literal, uint64_t size);

  const EngineParts& parts_;
  SearchFlags flags_;
  bool text_check_;
  SearchedPatterns patterns_;
  std::optional<PatternEngine> scratch_;  // compiles the pairs' patterns
  std::vector<std::string> literals_;
  std::vector<patterns::LiteralCount> counts_;
  size_t next_search_ = 0;
  std::vector<char> window_;
  size_t held_ = 0;          // bytes at the window's start kept from earlier reads
  uint64_t held_from_ = 0;   // where in the file the window starts
};

}  // namespace tenvik::drivers
