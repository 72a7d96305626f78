/*
 * Makes paths absolute against a folder by folding their segments as text, reading the file system
 * only to get the current folder.
 */
#include "files/absolute_path.h"

#include <unistd.h>

#include <memory>

namespace tenvik {

std::string CurrentFolder() {
  // With a null buffer and size 0, glibc's getcwd allocates a buffer of the needed size, and free
  // releases it when the pointer goes out of scope.
  std::unique_ptr<char, decltype(&::free)> folder(::getcwd(nullptr, 0), &::free);
  // Linux marks a removed current folder "(unreachable)": no base for anything.
  if (!folder || folder.get()[0] != '/') return {};
  return folder.get();
}

std::string AbsolutePath(std::string_view path, std::string_view folder) {
  if (path.empty() || path.front() == '/' || folder.empty()) return std::string(path);
  std::string joined;
  joined.reserve(folder.size() + 1 + path.size());
  joined.append(folder);
  // The loop also runs when start equals path.size(), so the text after the last slash is taken as
  // a segment. Example: folder "/home/a" and path "../b/./c" give "/home", then "/home/b", then
  // "/home/b/c".
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      const size_t slash = joined.rfind('/');
      joined.resize(slash == std::string::npos ? 0 : slash);
      continue;
    }
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    joined.append(segment);
  }
  if (joined.empty()) joined.push_back('/');
  return joined;
}

}  // namespace tenvik
