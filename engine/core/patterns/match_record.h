#pragma once
// One match of a pattern in the loaded text. A search may find millions, so
// a match is kept in 32 bytes, taken from a pool of its own: offsets are
// 32-bit (a loaded text stays below 4 GiB) and a replacement text, which
// most matches never get, lives out of line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/item.h"

namespace tenvik {

// A text kept out of line and shared by the matches given the same one;
// empty = absent.
class ReplacementText {
 public:
  ReplacementText() = default;
  ReplacementText(const ReplacementText& other);
  ReplacementText& operator=(const ReplacementText& other);
  ReplacementText& operator=(std::string text);
  ~ReplacementText();

  bool empty() const { return shared_ == nullptr; }
  std::string_view view() const;
  operator std::string_view() const { return view(); }
  friend bool operator==(const ReplacementText& a, std::string_view b) { return a.view() == b; }

 private:
  struct Shared;
  void Drop();
  Shared* shared_ = nullptr;
};

struct MatchRecord : Item {
  MatchRecord() { state = 1; }  // kept when made
  MatchRecord(size_t match_offset, size_t match_length) : MatchRecord() {
    offset = static_cast<uint32_t>(match_offset);
    length = static_cast<uint32_t>(match_length);
  }
  size_t end() const { return size_t{offset} + length; }

  // From the match pool; gives its memory back once no match is left.
  static void* operator new(size_t bytes);
  static void operator delete(void* match, size_t bytes);

  uint32_t offset = 0;          // first byte, from the beginning of the loaded text
  uint32_t length = 0;          // bytes
  int32_t flag = 1;             // 1 can be replaced; 0 no replacement could be given
  ReplacementText replacement;  // the text that replaces the match
};

}  // namespace tenvik
