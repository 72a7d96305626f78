#pragma once
// An NTFS drive for a test, as a user's USB disk is mounted: a small NTFS
// file system made (mkntfs) in an image file, attached to a loop device
// and mounted by ntfs-3g, a FUSE file system ("fuseblk") that swaps no
// names and keeps a file renamed over while open under a hidden name.
// Where ntfs-3g or /dev/fuse is missing or no loop device can be attached
// (not root, none left), the test says why and is skipped; a mount that
// never comes up fails it.
#include <string>

#include "support/test_mount.h"

namespace tenvik::testing {

class NtfsMount : public TestMount {
 public:
  // Makes the image in `work` (made when missing) and mounts it at
  // `mount_point` (made too).
  NtfsMount(const std::string& work, const std::string& mount_point);
  // Unmounts, then lets the loop device go.
  ~NtfsMount();

 private:
  std::string loop_device_;
};

}  // namespace tenvik::testing
