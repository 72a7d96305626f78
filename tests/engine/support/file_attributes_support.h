#pragma once
// Extended attributes in tests: setting and reading them on a path, an
// access list in the system's stored form, and a record of the steps that
// make a rename durable.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/failing_file_ops.h"

namespace tenvik::testing {

// False when the file system refuses the attribute.
bool SetAttribute(const std::string& path, const std::string& name, const std::string& value);
// Empty when the file has no such attribute.
std::optional<std::string> Attribute(const std::string& path, const std::string& name);

// An access list (system.posix_acl_access, or _default on a folder) of the
// owner rw, the user `user` r, the group r, nobody else.
std::string AccessListGranting(uint32_t user);

// Records, in order, the flushes of files and folders and the renames.
class SyncSteps : public FailingFileOps {
 public:
  int Open(const char* path, int flags, mode_t mode) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to, unsigned int flags = 0) override;
  // "flush file", "rename" or "flush folder <path>".
  const std::vector<std::string>& steps() const { return steps_; }

 private:
  std::map<int, std::string> folders_;
  std::vector<std::string> steps_;
};

}  // namespace tenvik::testing
