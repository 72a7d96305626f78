#pragma once
// A FUSE mount for a test: bindfs shows a folder under another path, as a
// user's FUSE mount would. Writes through the folder itself are another
// client's, which no lease on the mount holds off, and the mount caches
// attributes. Where bindfs or /dev/fuse is missing, or the mount is
// refused, the test says why and is skipped.
#include <string>

namespace tenvik::testing {

// What statfs names a FUSE mount's type: for a seam's file system too.
inline constexpr long kFuseMagic = 0x65735546;

// True when `path` lies on a FUSE mount.
bool IsFuse(const std::string& path);
// Unmounts the FUSE mount at `mount_point`, waiting for the file system to
// let go.
void UnmountFuse(const std::string& mount_point);

class FuseMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too).
  FuseMount(const std::string& backing, const std::string& mount_point);
  // Unmounts, waiting for the file system to let go.
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string& why_not() const { return why_not_; }

 private:
  std::string mount_point_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace tenvik::testing
