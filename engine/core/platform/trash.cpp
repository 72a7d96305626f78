/*
 * Decides whether an absolute path lies in a trash folder by three tests: it is below the home
 * trash, one of its components is .Trash-<uid>, or it holds a <uid> entry directly under some
 * .Trash folder.
 */
#include "platform/trash.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tenvik::platform {

namespace {

std::string HomeTrash() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // Only an absolute value counts. With neither variable absolute, the home trash is empty, and
  // IsAtOrBelow never matches an empty folder.
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/Trash";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/Trash";
  return {};
}

// True when `path` is `folder` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.substr(0, folder.size()) != folder) return false;
  return path.size() == folder.size() || path[folder.size()] == '/';
}

// True when a component of `path` equals `component`.
bool HasComponent(std::string_view path, std::string_view component) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == component) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool IsInTrash(std::string_view path) {
  std::string home_trash = HomeTrash();
  while (home_trash.size() > 1 && home_trash.back() == '/') home_trash.pop_back();
  if (IsAtOrBelow(path, home_trash)) return true;
  const std::string uid = std::to_string(::getuid());
  if (HasComponent(path, ".Trash-" + uid)) return true;
  for (size_t at = path.find("/.Trash/"); at != std::string_view::npos;
       at = path.find("/.Trash/", at + 1)) {
    // Eight is the length of "/.Trash/". For /mnt/usb/.Trash/1000/files/a with uid 1000, the rest
    // "1000/files/a" matches, while "10000/files" does not.
    if (IsAtOrBelow(path.substr(at + 8), uid)) return true;
  }
  return false;
}

}  // namespace tenvik::platform
