/*
 * Decides whether a byte belongs to a class from its included and excluded ranges and characters,
 * and builds the two fixed classes. Members turns that byte-by-byte test into a ByteSet, so
 * callers can test membership with one lookup.
 */
#include "patterns/class_definition.h"

namespace tenvik::patterns {

namespace {

bool InRanges(const std::vector<CodeRange>& ranges, uint8_t b) {
  for (const CodeRange& range : ranges) {
    // A 0-0 range ends the search even when a later range would contain b.
    if (range.low == 0 && range.high == 0) return false;  // ends the walk
    if (b >= range.low && b <= range.high) return true;
  }
  return false;
}

bool InChars(const std::string& chars, uint8_t b) {
  return chars.find(static_cast<char>(b)) != std::string::npos;
}

ClassDefinition MakeRangeClass(const char* name, uint32_t low, uint32_t high) {
  ClassDefinition definition(name);
  definition.included_ranges.push_back({low, high});
  return definition;
}

}  // namespace

bool ClassDefinition::Contains(uint8_t b) const {
  // Exclusion is tested first, so a byte that is both included and excluded counts as absent.
  if (InRanges(excluded_ranges, b) || InChars(excluded_chars, b)) return false;
  return InRanges(included_ranges, b) || InChars(included_chars, b);
}

ByteSet ClassDefinition::Members() const {
  ByteSet set;
  for (int b = 0; b < 256; ++b)
    if (Contains(static_cast<uint8_t>(b))) set.Add(static_cast<uint8_t>(b));
  return set;
}

const ClassDefinition& WildcardClass() {
  // The class is built once, on the first call. The range 33..255 leaves out the blank and every
  // code below it.
  static const ClassDefinition wildcard = MakeRangeClass("?", 33, 255);
  return wildcard;
}

const ClassDefinition& AnyByteClass() {
  // Here 0..255 is not the 0-0 terminator, so the range covers every byte.
  static const ClassDefinition any = MakeRangeClass("", 0, 255);
  return any;
}

}  // namespace tenvik::patterns
