#pragma once
// What every mount a test makes shares: whether it stands, why not where it
// does not (the test then skips, naming it), and its unmounting as it is
// let go. Each kind of mount derives from it and says what it is.
#include <string>

namespace tenvik::testing {

// What statfs names a FUSE mount's type: for a seam's file system too.
inline constexpr long kFuseMagic = 0x65735546;

// True when `path` lies on a FUSE mount.
bool IsFuse(const std::string& path);
// Unmounts the FUSE mount at `mount_point`, waiting for the file system to
// let go.
void UnmountFuse(const std::string& mount_point);

class TestMount {
 public:
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string& why_not() const { return why_not_; }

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
  // Once `program` answered that it mounted: whether a FUSE file system
  // stands at the mount point.
  void FoundFuse(const std::string& program);

  const std::string mount_point_;
  bool mounted_ = false;
  std::string why_not_;

 private:
  const Kind kind_;
};

}  // namespace tenvik::testing
