/*
 * Sets and reads extended attributes on paths, builds a binary access-list value, and records the
 * order of fsyncs and renames. SyncSteps passes every call on to FailingFileOps: Open remembers
 * descriptors opened with O_DIRECTORY by path, Fsync labels its step from that map, and Close
 * forgets the descriptor so a reused number is not taken for a folder.
 */
#include "support/file_attributes_support.h"

#include <sys/xattr.h>

#include <cstring>

namespace tenvik::testing {

bool SetAttribute(const std::string& path, const std::string& name, const std::string& value) {
  // Flags 0: creates the attribute or replaces its value.
  return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<std::string> Attribute(const std::string& path, const std::string& name) {
  char buffer[4096];
  // A value longer than the 4096-byte buffer makes getxattr fail, so it reads as absent, like any
  // other error.
  const ssize_t n = ::getxattr(path.c_str(), name.c_str(), buffer, sizeof buffer);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(n));
}

std::string AccessListGranting(uint32_t user) {
  constexpr uint32_t kVersion = 2;
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  struct Entry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
  };
  // Owner, named user, owning group, mask, others: in the order stored.
  const Entry entries[] = {{0x01, 6, kNoId}, {0x02, 4, user}, {0x04, 4, kNoId},
                           {0x10, 4, kNoId}, {0x20, 0, kNoId}};
  // Layout: a 4-byte version, then 8 bytes an entry (tag, permission, id) in host byte order; five
  // entries give 4 + 5 × 8 = 44 bytes.
  std::string value(reinterpret_cast<const char*>(&kVersion), sizeof kVersion);
  for (const Entry& entry : entries) {
    char bytes[8];
    std::memcpy(bytes, &entry.tag, 2);
    std::memcpy(bytes + 2, &entry.perm, 2);
    std::memcpy(bytes + 4, &entry.id, 4);
    value.append(bytes, sizeof bytes);
  }
  return value;
}

int SyncSteps::Open(const char* path, int flags, mode_t mode) {
  const int fd = FailingFileOps::Open(path, flags, mode);
  // Only successful opens with O_DIRECTORY are remembered.
  if (fd >= 0 && (flags & O_DIRECTORY) != 0) folders_[fd] = path;
  return fd;
}

int SyncSteps::Fsync(int fd) {
  const auto folder = folders_.find(fd);
  steps_.push_back(folder == folders_.end() ? "flush file" : "flush folder " + folder->second);
  return FailingFileOps::Fsync(fd);
}

int SyncSteps::Close(int fd) {
  folders_.erase(fd);
  return FailingFileOps::Close(fd);
}

int SyncSteps::Rename(const char* from, const char* to, unsigned int flags) {
  // Logged before the call, so a rename that fails still appears among the steps.
  steps_.push_back("rename");
  return FailingFileOps::Rename(from, to, flags);
}

}  // namespace tenvik::testing
