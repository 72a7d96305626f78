#pragma once
// Reads a whole file into memory through the file-operations layer.
#include <cstdint>
#include <string>

namespace tenvik {

// The number of bytes read (0 for an empty file), or -1 when the file cannot be read.
int64_t ReadWholeFile(const char* path, std::string& content);

}  // namespace tenvik
