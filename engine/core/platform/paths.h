#pragma once
// Paths as the engine handles them: "/" separates the parts, a backslash is
// an ordinary byte. A path without "/" is a bare name: it has no folder
// part, and names an entry of the current folder.
//
// Paths the engine takes in (a search folder, a list-file line) are made
// absolute against the current folder, so safe copies, undo and results
// name real files whatever folder the host later works in.
#include <string>
#include <string_view>

namespace tenvik::platform {

// Everything before the last "/": "/a/b" -> "/a", "/b" -> "/" (the root),
// "b" -> "" (a bare name has none).
std::string_view FolderOf(std::string_view path);
// Everything after the last "/"; the whole path for a bare name.
std::string_view NameOf(std::string_view path);
// The folder to open or list for the entry at `path`: its folder, or the
// current folder "." for a bare name.
std::string FolderToOpen(std::string_view path);

// "folder/name", the root's "/" not doubled; the name alone for an empty
// (absent) folder, so JoinPath(FolderOf(p), NameOf(p)) gives p back.
std::string JoinPath(std::string_view folder, std::string_view name);
// The same into `out`, whose memory a walk reuses from name to name.
void JoinPath(std::string& out, std::string_view folder, std::string_view name);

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

}  // namespace tenvik::platform
