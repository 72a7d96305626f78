#pragma once
// One match of a pattern in the loaded text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lists/item.h"

namespace tenvik {

struct MatchRecord : Item {
  MatchRecord() { state = 1; }  // kept when made
  MatchRecord(size_t match_offset, size_t match_length) : MatchRecord() {
    offset = match_offset;
    length = match_length;
  }
  size_t end() const { return offset + length; }

  size_t offset = 0;        // first byte, from the beginning of the loaded text
  size_t length = 0;        // bytes
  std::string replacement;  // the text that replaces the match; empty = absent
  int32_t flag = 1;         // 1 can be replaced; 0 no replacement could be given
};

}  // namespace tenvik
