#pragma once
// The matching rule of each element kind, tried from a start s up to an end
// e of the searched text. Each rule sets the element's found start and
// length, continuation and resume position.
#include <cstddef>
#include <cstdint>

#include "patterns/pattern_element.h"

namespace tenvik::patterns {

struct SearchedText {
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  size_t stretch_end = 0;  // the end of the stretch being searched
};

// Gives the element the search's case flag and clears its search fields.
void PrepareElement(PatternElement& element, bool case_sensitive);
// Forgets the occurrences remembered in one stretch (the next has another end).
void ForgetStretch(PatternElement& element);

// The first occurrence of a literal in [from, stretch end), or kNone.
size_t FindLiteral(PatternElement& literal, const SearchedText& text, size_t from);

// A non-literal element from s up to e; true on a match.
bool MatchElement(PatternElement& element, const SearchedText& text, size_t s, size_t e);

}  // namespace tenvik::patterns
