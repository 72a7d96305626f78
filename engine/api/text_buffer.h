#pragma once
// Copying a text into a caller's buffer: at most size - 1 bytes and a NUL,
// never past the buffer.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tenvik {

// False (nothing written) for a missing buffer or a size below 1.
inline bool CopyToBuffer(char* buffer, int32_t size, std::string_view text) {
  if (buffer == nullptr || size < 1) return false;
  const size_t room = static_cast<size_t>(size) - 1;
  const size_t n = text.size() < room ? text.size() : room;
  if (n > 0) std::memcpy(buffer, text.data(), n);  // an empty view may have no data
  buffer[n] = '\0';
  return true;
}

}  // namespace tenvik
