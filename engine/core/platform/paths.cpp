/*
 * Splits, joins and folds paths as text on "/", without asking the file system about any part. The
 * one exception is CurrentFolder, which reads the process's folder via getcwd.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <memory>

namespace tenvik::platform {

std::string_view FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // The root keeps its "/", so "/b" gives "/" and not an empty folder.
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderToOpen(std::string_view path) {
  const std::string_view folder = FolderOf(path);
  return folder.empty() ? std::string(".") : std::string(folder);
}

void JoinPath(std::string& out, std::string_view folder, std::string_view name) {
  out.assign(folder);
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  JoinPath(joined, folder, name);
  return joined;
}

std::string CurrentFolder() {
  // Given a null buffer, getcwd allocates one, and free releases it here.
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
  // The loop runs to start == size so the last segment is taken. With "/x/y" and "../b/./c": ".."
  // gives "/x", "b" gives "/x/b", "." is skipped and "c" gives "/x/b/c".
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      const size_t slash = joined.rfind('/');
      // A ".." from "/x" empties the string, and the next segment or the final check puts the
      // root's "/" back.
      joined.resize(slash == std::string::npos ? 0 : slash);
      continue;
    }
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    joined.append(segment);
  }
  if (joined.empty()) joined.push_back('/');
  return joined;
}

}  // namespace tenvik::platform
