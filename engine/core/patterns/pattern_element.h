#pragma once
// The elements a pattern compiles to, with the fields each search sets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lists/item.h"
#include "patterns/byte_set.h"
#include "patterns/class_definition.h"
#include "patterns/literal_finder.h"

namespace tenvik::patterns {

inline constexpr size_t kNone = static_cast<size_t>(-1);

enum class ElementKind : int32_t {
  Literal = 0,
  Alternatives = 1,
  Class = 2,
  CharSet = 3,
  Wildcard = 4,
};

// The first stop byte at or after any position in [from, stop]: remembered so
// that retries inside one long run never walk it again.
struct RunMemo {
  size_t from = kNone;
  size_t stop = kNone;
};

// A literal's (or alternative's) first occurrence at or after `from`.
struct OccurrenceMemo {
  size_t from = kNone;
  size_t at = kNone;
};

struct PatternElement : Item {
  explicit PatternElement(ElementKind element_kind) : kind(element_kind) {}
  bool IsLiteral() const { return kind == ElementKind::Literal; }
  bool HasMinimum() const { return minimum != 0; }
  bool HasMaximum() const { return maximum != 0; }

  ElementKind kind;
  bool case_sensitive = false;

  // Literal: its text. Alternatives: their texts in the order written.
  std::string text;
  std::vector<std::string> alternatives;

  // Class, character group and wildcard: the bytes that belong (a copy, so
  // that loading other classes never touches a compiled pattern).
  ByteSet members;
  uint32_t minimum = 0;  // 0 = no bound
  uint32_t maximum = 0;  // 0 = no bound
  bool negated = false;

  // Set by every attempt of a search.
  size_t found_start = kNone;
  size_t found_length = 0;
  size_t continuation = kNone;
  size_t resume = kNone;

  // Working state of one search stretch.
  LiteralFinder finder;
  std::vector<LiteralFinder> alternative_finders;
  OccurrenceMemo occurrence;
  std::vector<OccurrenceMemo> alternative_occurrences;
  ByteSet stops;  // the bytes that end a run: non-members, or members when negated
  RunMemo run;
  RunMemo blank_run;  // negated alternatives: the run of bytes above 32

  void ClearFound() {
    found_start = kNone;
    found_length = 0;
    continuation = kNone;
    resume = kNone;
  }
};

}  // namespace tenvik::patterns
