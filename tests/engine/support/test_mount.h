#pragma once
// What every mount a test makes shares: whether it stands, why not where it
// does not, and its unmounting as it is let go. Each kind of mount derives
// from it and says what it is. A mount the machine cannot make (no
// /dev/fuse, no root, a tool missing) skips the test, naming what is
// missing; one that was tried and never came up fails it, so that a
// loaded machine never turns a row into a silent skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik::testing {

// What statfs names a FUSE mount's type: for a seam's file system too.
inline constexpr long kFuseMagic = 0x65735546;

// True when `path` lies on a FUSE mount.
bool IsFuse(const std::string& path);
// Unmounts the FUSE mount at `mount_point`, waiting for the file system to
// let go.
void UnmountFuse(const std::string& mount_point);

// How long a mount may take to come up: a machine loaded many times over
// was seen to need seconds, where a quiet one needs a fraction of one.
inline constexpr int kMountDeadlineSeconds = 120;

// True when `program` is an executable file on PATH.
bool OnPath(const std::string& program);

class TestMount {
 public:
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string& why_not() const { return why_not_; }
  // Not mounted because this machine lacks what the mount needs, not
  // because the mount failed.
  bool missing_here() const { return missing_here_; }

 protected:
  // How it is unmounted: by the kernel, or through its FUSE file system.
  enum class Kind { kKernel, kFuse };
  // Makes `mount_point` when missing.
  TestMount(const std::string& mount_point, Kind kind);
  ~TestMount() { Unmount(); }

  // Unmounts, when mounted; for a derived mount that lets something go
  // after the unmount.
  void Unmount();
  // False, saying why, where /dev/fuse cannot be used.
  bool FuseUsable();
  // Runs `arguments`, a FUSE file system's program that mounts at the
  // mount point and returns, again while it fails, until a FUSE file
  // system stands there or kMountDeadline has passed; `missing` says what
  // to install where the program is not on PATH.
  void MountFuse(const std::vector<std::string>& arguments, const std::string& missing);
  // Says why the machine cannot make the mount: the test is skipped.
  void MissingHere(std::string why);

  const std::string mount_point_;
  bool mounted_ = false;
  std::string why_not_;
  bool missing_here_ = false;

 private:
  const Kind kind_;
};

}  // namespace tenvik::testing

// In a test or its SetUp: goes on where `mount` stands; skips where the
// machine lacks what it needs; fails where it was tried and never came up.
#define TENVIK_REQUIRE_MOUNT(mount)                                  \
  do {                                                               \
    if (!(mount).mounted()) {                                        \
      if ((mount).missing_here()) GTEST_SKIP() << (mount).why_not(); \
      FAIL() << (mount).why_not();                                   \
    }                                                                \
  } while (false)
