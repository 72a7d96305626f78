#pragma once
// Reading and writing one stretch of an open file at its offset, through
// the file-operations layer (so a test sees each call). The descriptor's
// own offset is neither used nor moved.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::writers {

// The `length` bytes from `at`, fewer where the file ends sooner; false
// with errno set when a call failed.
bool ReadRegion(int fd, uint64_t at, size_t length, std::string& out);
// The same into `into` (room for `length` bytes); `got` is how many.
bool ReadRegionInto(int fd, uint64_t at, size_t length, char* into, size_t& got);
// `bytes` written from `at` whole; false with errno set. Not for a
// descriptor opened to append.
bool WriteRegion(int fd, uint64_t at, std::string_view bytes);

}  // namespace tenvik::writers
