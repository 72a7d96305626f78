#include "writers/file_attributes.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace tenvik::writers {

namespace {

// A list or value that grows between asking its size and reading it is
// asked again, a few times.
constexpr int kAttempts = 5;

// The names of `fd`'s attributes, each ended by a NUL; false with errno set.
bool ListNames(int fd, std::string& names) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const ssize_t size = platform::Ops().Flistxattr(fd, nullptr, 0);
    if (size <= 0) {
      names.clear();
      return size == 0;
    }
    names.resize(static_cast<size_t>(size));
    const ssize_t got = platform::Ops().Flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool ReadValue(int fd, const char* name, std::string& value) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const ssize_t size = platform::Ops().Fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = platform::Ops().Fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool CopyExtendedAttributes(int from, int to) {
  std::string names;
  if (!ListNames(from, names)) return errno == ENOTSUP;  // a file system without any
  std::string value;
  std::string present;
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find('\0', at);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    if (!ReadValue(from, name.c_str(), value)) {
      if (errno == ENODATA) continue;  // removed since it was listed
      return false;
    }
    // The new file may hold it already (a security label, an inherited
    // access list): setting an equal value could only be refused.
    if (ReadValue(to, name.c_str(), present) && present == value) continue;
    if (platform::Ops().Fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace tenvik::writers
