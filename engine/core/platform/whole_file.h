#pragma once
// Reading a whole small file (a list, an operator file) into memory.
#include <string>

namespace tenvik::platform {

// Reads the whole regular file through the file-operations layer. A FIFO,
// socket or device is never opened (it could block or never end): false,
// with errno set, for those, a missing file, and any failed read or close.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace tenvik::platform
