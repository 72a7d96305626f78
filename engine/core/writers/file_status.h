#pragma once
// What the safe writer and the undo store need to know about a file, read
// through the file-operations layer.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_stat.h"

namespace tenvik::writers {

// Which file a path reaches: two paths (a duplicate, a link, a second hard
// link) reach the same file when these are equal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& id) const noexcept {
    return std::hash<uint64_t>()(id.inode * 31 + id.device);
  }
};

struct FileStatus {
  FileIdentity id;
  mode_t mode = 0;  // type and permission bits
  uid_t owner = 0;
  gid_t group = 0;
  uint32_t links = 0;
  uint64_t size = 0;
  platform::FileStamp stamp;
  bool IsRegular() const { return S_ISREG(mode); }
  bool IsFolder() const { return S_ISDIR(mode); }
  bool IsLink() const { return S_ISLNK(mode); }
};

// Each answers false with errno set when the file cannot be queried.
bool StatPath(const std::string& path, FileStatus& out);         // follows links
bool StatPathNoFollow(const std::string& path, FileStatus& out);  // the link itself
bool StatOpenFile(int fd, FileStatus& out);

// "/a/b" -> "/a", "/b" -> "/", "b" -> ".".
std::string FolderOf(std::string_view path);
// Everything after the last "/".
std::string NameOf(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);

// The system's reason for an errno value, as one line of text.
std::string Reason(int error);

}  // namespace tenvik::writers
