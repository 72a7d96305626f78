#pragma once
// A socket's name in a folder, for tests of what stands where a file is
// expected.
#include <string>

namespace tenvik::testing {

// Binds a Unix socket at `path` and closes it, leaving its name there; false
// when it cannot.
bool BindSocket(const std::string& path);

}  // namespace tenvik::testing
