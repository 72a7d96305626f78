#pragma once
// Finding a text in one column of a file list.
#include <cstdint>
#include <string_view>

#include "lists/item_list.h"

namespace tenvik {

// Where an occurrence must lie in the column's text.
enum class FindPosition : int32_t { Anywhere = 0, AtStart = 1, AtEnd = 2 };

struct FindInListRequest {
  int32_t column = 0;          // ColumnType 2-9; other columns have no text
  std::string_view text;
  bool whole_word = false;
  bool match_case = false;
  uint32_t start = 0;
  int32_t position_mode = 0;  // FindPosition; any other value accepts any place
  bool stop_at_first = false;
  bool select = false;
};

// With stop at first, the position of the first item found at or after the
// start (-1 for none); otherwise the number of items found (so far, when
// interrupted). When asked to select, the found items are selected and
// every other item is deselected.
int32_t FindInFileList(ItemList& list, const FindInListRequest& request);

}  // namespace tenvik
