/*
 * Reads a file's type, owner, permissions, links, size and stamp with one statx call through the
 * file-operations layer, by path (following links or not) or by open descriptor, and fills a
 * FileStatus from it. It also splits and joins paths as plain strings, without looking at the
 * disk, and turns an errno value into text.
 */
#include "writers/file_status.h"

#include <fcntl.h>

#include <cstring>

#include "platform/file_ops.h"

namespace tenvik::writers {

namespace {

// Every field Fill copies out is asked for, so one call answers all of FileStatus.
constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_NLINK |
                           STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;

// On a failed call `out` is left as it was and errno still holds the reason the call gave.
bool Fill(int result, const struct statx& sx, FileStatus& out) {
  if (result != 0) return false;
  out.stamp = platform::StampOf(sx);
  out.id = FileIdentity{out.stamp.device, out.stamp.inode};
  out.mode = sx.stx_mode;
  out.owner = sx.stx_uid;
  out.group = sx.stx_gid;
  out.links = sx.stx_nlink;
  out.size = sx.stx_size;
  return true;
}

}  // namespace

bool StatPath(const std::string& path, FileStatus& out) {
  struct statx sx {};
  return Fill(platform::Ops().Statx(AT_FDCWD, path.c_str(), 0, kMask, &sx), sx, out);
}

bool StatPathNoFollow(const std::string& path, FileStatus& out) {
  struct statx sx {};
  return Fill(platform::Ops().Statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, kMask, &sx),
              sx, out);
}

bool StatOpenFile(int fd, FileStatus& out) {
  struct statx sx {};
  // The empty path with AT_EMPTY_PATH queries the descriptor's own file, whatever it is, a folder
  // included.
  return Fill(platform::Ops().Statx(fd, "", AT_EMPTY_PATH, kMask, &sx), sx, out);
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A path under the root keeps the root rather than becoming empty.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in "/" gives the empty name, as "a/" gives "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // A folder already ending in "/" gets no second one; an empty folder gives "/x" for the name
  // "x".
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string Reason(int error) {
  char buffer[256];
  // The GNU form answers a pointer that may or may not be the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return text != nullptr ? text : "Unknown error";
}

}  // namespace tenvik::writers
