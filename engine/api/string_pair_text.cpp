/*
 * Copies an item's text into a caller's buffer and marks any cut with a trailing mark.
 */
#include "api/string_pair_text.h"

#include <cstring>

#include "api/text_buffer.h"

namespace tenvik::api {

namespace {
constexpr std::string_view kCutMark = " ...";
}

int32_t CopyItemText(std::string_view text, char* buffer, int32_t size) {
  if (text.empty() || buffer == nullptr || size <= 0) return -1;
  const auto room = static_cast<size_t>(size) - 1;
  if (text.size() <= room || room < kCutMark.size()) {
    CopyToBuffer(buffer, size, text);
    return 1;
  }
  // With size 10, room is 9 and kept is 5, so the buffer gets five bytes of text, the 4-byte mark,
  // then the NUL.
  const size_t kept = room - kCutMark.size();
  std::memcpy(buffer, text.data(), kept);
  std::memcpy(buffer + kept, kCutMark.data(), kCutMark.size());
  buffer[room] = '\0';
  return 1;
}

}  // namespace tenvik::api
