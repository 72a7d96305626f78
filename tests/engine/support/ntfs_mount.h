#pragma once
// An NTFS drive for a test, as a user's USB disk is mounted: a small NTFS
// file system made (mkntfs) in an image file, attached to a loop device
// and mounted by ntfs-3g, a FUSE file system ("fuseblk") that swaps no
// names and keeps a file renamed over while open under a hidden name.
// Where ntfs-3g or /dev/fuse is missing, no loop device can be attached
// (not root, none left) or the mount is refused, the test says why and is
// skipped.
#include <string>

namespace tenvik::testing {

class NtfsMount {
 public:
  // Makes the image in `work` (made when missing) and mounts it at
  // `mount_point` (made too).
  NtfsMount(const std::string& work, const std::string& mount_point);
  // Unmounts, then lets the loop device go.
  ~NtfsMount();
  NtfsMount(const NtfsMount&) = delete;
  NtfsMount& operator=(const NtfsMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string mount_point_;
  std::string loop_device_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace tenvik::testing
