#pragma once
// Paths the engine takes in (a search folder, a list-file line) are made
// absolute against the current folder, so safe copies, undo and results
// name real files whatever folder the host later works in.
#include <string>
#include <string_view>

namespace tenvik {

// The current folder; empty when it cannot be read (it was removed).
std::string CurrentFolder();

// A relative `path` joined to `folder`, its "." and ".." segments folded
// and runs of "/" made single; no link is resolved (".." past the root
// stays at the root). An absolute or empty path, and any path when
// `folder` is empty, comes back as given.
std::string AbsolutePath(std::string_view path, std::string_view folder);

// The current folder, read at the first relative path only: what a
// walk or a list read keeps for its whole run.
class RelativeBase {
 public:
  std::string Absolute(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    if (!read_) {
      folder_ = CurrentFolder();
      read_ = true;
    }
    return AbsolutePath(path, folder_);
  }

 private:
  std::string folder_;
  bool read_ = false;
};

}  // namespace tenvik
