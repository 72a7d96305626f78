/*
 * Declares one factory per pattern element kind, and each factory returns an owned PatternElement.
 */
#pragma once
// Makes the elements of each kind with their bounds.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_element.h"

namespace tenvik::patterns {

// Defaults are minimum 1 and maximum 0. When negated is set, a run takes non-members, and
// alternatives stop matching at their texts.
struct Bounds {
  uint32_t minimum = 1;
  uint32_t maximum = 0;
  bool negated = false;
};

std::unique_ptr<PatternElement> MakeLiteral(std::string_view text);
std::unique_ptr<PatternElement> MakeAlternatives(std::vector<std::string> texts, bool negated);
std::unique_ptr<PatternElement> MakeClass(const ClassDefinition& definition, Bounds bounds);
std::unique_ptr<PatternElement> MakeCharSet(std::string_view chars, Bounds bounds);
std::unique_ptr<PatternElement> MakeWildcard(uint32_t count, bool negated);

}  // namespace tenvik::patterns
