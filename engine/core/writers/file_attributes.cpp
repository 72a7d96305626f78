#include "writers/file_attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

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

// The names in a list of `ListNames`.
std::vector<std::string> Split(const std::string& names) {
  std::vector<std::string> split;
  for (size_t at = 0; at < names.size();) {
    size_t end = names.find('\0', at);
    if (end == std::string::npos) end = names.size();
    if (end > at) split.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  return split;
}

}  // namespace

bool CopyExtendedAttributes(int from, int to) {
  std::string listed;
  if (!ListNames(from, listed)) return errno == ENOTSUP;  // a file system without any
  const std::vector<std::string> names = Split(listed);
  std::string value;
  std::string present;
  for (const std::string& name : names) {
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
  // An access list the new file inherited from the folder's default one
  // would change who may read the file. Security labels are the system's
  // own choice for a new file and stay.
  if (!ListNames(to, listed)) return errno == ENOTSUP;
  for (const std::string& name : Split(listed)) {
    if (name.starts_with("security.") ||
        std::find(names.begin(), names.end(), name) != names.end()) {
      continue;
    }
    if (platform::Ops().Fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  return true;
}

}  // namespace tenvik::writers
