#pragma once
// Copying an item's text into a caller's buffer.
#include <cstdint>
#include <string_view>

namespace tenvik::api {

// Writes the text and its NUL and answers 1; -1, leaving the buffer as it
// was, when the text is absent or there is no usable buffer. A text longer
// than the buffer ends in " ..." so that the cut shows; a buffer too small
// for that mark holds the text's first bytes alone.
int32_t CopyItemText(std::string_view text, char* buffer, int32_t size);

}  // namespace tenvik::api
