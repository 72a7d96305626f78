#pragma once
// The limits a host meets on the threads it may have: the user's process
// limit (RLIMIT_NPROC, which counts every thread of every process of the
// user, and does not bind root) and a cgroup's pids.max (containers,
// systemd's TasksMax). Each is set on the calling process, which must be a
// child of the tests made for it (see process_tree.h): it is changed for
// good.
#include <filesystem>
#include <memory>
#include <string>

namespace tenvik::testing {

class ThreadLimit {
 public:
  virtual ~ThreadLimit() = default;
  // The process may have `more` threads beyond those it has now: "" or
  // what went wrong.
  virtual std::string Allow(int more) = 0;
  // No limit any more.
  virtual std::string Lift() = 0;
};

// Makes the process a plain user's (a user number no other process has),
// `theirs` and everything under it given to that user first, with the
// process limit to be set. Null, with `why` said, where that cannot be.
std::unique_ptr<ThreadLimit> AsAPlainUser(const std::filesystem::path& theirs, std::string& why);

// Moves the process into a cgroup of its own, made under the pids
// controller's mount (cgroup v1 or v2), whose pids.max is to be set; it is
// removed when the limit is destroyed. Null, with `why` said, where none
// can be made.
std::unique_ptr<ThreadLimit> InAPidsCgroup(std::string& why);

}  // namespace tenvik::testing
