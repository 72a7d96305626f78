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

// Answers the number of files this call selected. Files already selected stay
// selected (and are not read again) unless deselect first is set. A file
// that cannot be loaded, is empty or whose load is cut short is passed over.
int32_t FindInFileContents(ItemList& list, const FindInFilesRequest& request);

// True when the content, up to its first NUL byte, holds the text (as a
// whole word when asked: each occurrence is tested, the search going on one
// byte after an occurrence that fails).
bool ContentHolds(std::string_view content, const FindInFilesRequest& request);

}  // namespace tenvik
