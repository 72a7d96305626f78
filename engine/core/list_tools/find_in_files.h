#pragma once
// Selecting the files of a list whose content holds a text.
#include <cstdint>
#include <string_view>

#include "lists/item_list.h"

namespace tenvik {

struct FindInFilesRequest {
  std::string_view text;
  bool deselect_first = false;
  bool whole_word = false;
  bool match_case = false;
};

// Answers the number of files this call selected; the text is looked for
// with the literal finder (the A-Z fold when case does not matter). Files already selected stay
// selected (and are not read again) unless deselect first is set. A file
// that cannot be loaded, is empty or whose load is cut short is passed over.
int32_t FindInFileContents(ItemList& list, const FindInFilesRequest& request);

}  // namespace tenvik
