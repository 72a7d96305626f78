#pragma once
// The items of the string-pair list and of the replace list.
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/item.h"

namespace tenvik {

// A text to find and its replacement; an empty text is absent.
struct StringPair : Item {
  StringPair() = default;
  StringPair(std::string_view find, std::string_view replacement)
      : find_text(find), replace_text(replacement) {}
  std::string find_text;
  std::string replace_text;
  // Replacements made with this pair in the current numbered run.
  int32_t replacement_count = 0;
};

// One value of the replace list: a string item in a list of kind ReplaceValue.
using ReplaceValue = StringItem;

}  // namespace tenvik
