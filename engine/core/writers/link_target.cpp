/*
 * Follows a chain of symbolic links one step at a time: each step checks the path without
 * following it, reads the link, and resolves a relative link against the link's own folder, until
 * it reaches something that is not a link or nothing at all.
 */
#include "writers/link_target.h"

#include <cerrno>
#include <climits>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"

namespace tenvik::writers {

namespace {
constexpr int kMaxLinkDepth = 40;  // as the system's own path lookup
}  // namespace

bool FollowLinks(const std::string& path, std::string& target,
                 std::optional<platform::FileStatus>& existing) {
  target = path;
  existing.reset();
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    platform::FileStatus status;
    // A missing step ends the chain as a success with `existing` empty; any other status failure
    // keeps its errno.
    if (!platform::StatPathNoFollow(target, status)) return errno == ENOENT;
    if (!status.IsLink()) {
      existing = status;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t n = platform::Ops().Readlink(target.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    // A result that fills the whole buffer may have been cut short, so it is refused.
    if (static_cast<size_t>(n) >= sizeof buffer) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string to(buffer, static_cast<size_t>(n));
    target = to.starts_with('/') ? to : platform::JoinPath(platform::FolderOf(target), to);
  }
  errno = ELOOP;
  return false;
}

}  // namespace tenvik::writers
