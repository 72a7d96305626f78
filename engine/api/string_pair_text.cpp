#include "api/string_pair_text.h"

#include <cstring>

namespace tenvik::api {

namespace {
constexpr std::string_view kCutMark = " ...";
}

int32_t CopyItemText(std::string_view text, char* buffer, int32_t size) {
  if (text.empty() || buffer == nullptr || size <= 0) return -1;
  const auto room = static_cast<size_t>(size) - 1;
  if (text.size() <= room) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 1;
  }
  if (room < kCutMark.size()) {
    std::memcpy(buffer, text.data(), room);
    buffer[room] = '\0';
    return 1;
  }
  const size_t kept = room - kCutMark.size();
  std::memcpy(buffer, text.data(), kept);
  std::memcpy(buffer + kept, kCutMark.data(), kCutMark.size());
  buffer[room] = '\0';
  return 1;
}

}  // namespace tenvik::api
