#pragma once
// A named character class of the expression language, read from an operator
// definition file.
#include <cstdint>
#include <string>
#include <vector>

#include "lists/item.h"
#include "patterns/byte_set.h"

namespace tenvik::patterns {

// Both bounds included; a range 0-0 ends the walk through its list.
struct CodeRange {
  uint32_t low = 0;
  uint32_t high = 0;
  bool operator==(const CodeRange&) const = default;
};

struct ClassDefinition : Item {
  ClassDefinition() = default;
  explicit ClassDefinition(std::string class_name) : name(std::move(class_name)) {}

  // A byte belongs when it lies in no excluded range, is no excluded
  // character, and lies in an included range or is an included character.
  bool Contains(uint8_t b) const;
  // The same answer for every byte, as one set.
  ByteSet Members() const;

  std::string name;
  std::string included_chars;
  std::string excluded_chars;
  std::vector<CodeRange> included_ranges;
  std::vector<CodeRange> excluded_ranges;
};

// Every byte that is neither blank nor a control code: the class of "?".
const ClassDefinition& WildcardClass();
// Every byte.
const ClassDefinition& AnyByteClass();

}  // namespace tenvik::patterns
