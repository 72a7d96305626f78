#pragma once
// The item root every list entry derives from, and the plain string items.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik {

// What a list holds; operations that read the fields of one kind check it.
enum class ItemKind : uint8_t {
  Generic,
  String,
  File,
  StringPair,
  ReplaceValue,
  Match,
  UndoEntry,
};

struct Item {
  virtual ~Item() = default;
  int32_t state = 0;  // 0 not selected, 1 selected
};

// An owned text; empty means absent.
struct StringItem : Item {
  StringItem() = default;
  explicit StringItem(std::string_view text) : text(text) {}
  bool HasText() const { return !text.empty(); }
  std::string text;
};

// A folder of a path, flagged when that folder exists.
struct PathPart : StringItem {
  using StringItem::StringItem;
  uint8_t exists = 0;
};

// A folder to search, flagged when its subfolders are searched too.
struct SearchEntry : StringItem {
  using StringItem::StringItem;
  uint8_t recurse = 0;
};

}  // namespace tenvik
