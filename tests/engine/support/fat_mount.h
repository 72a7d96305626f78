#pragma once
// A FAT or exFAT drive for a test, as a USB stick or an SD card is
// mounted: a small file system made in an image file (mkfs.vfat, or
// mkfs.exfat) and mounted by the driver the row asks for. FAT keeps no
// owners, permission bits, links or inode numbers of its own, and keeps
// modification times in steps of 2 s (exFAT in steps of 10 ms); no driver
// swaps two names, and the FUSE ones keep a file renamed over while open
// under a hidden name. Where a tool or /dev/fuse is missing, the kernel
// has no such driver, or no loop device can be attached (not root, none
// left), the machine lacks it (TENVIK_REQUIRE_MOUNT skips); a mount tried
// and never up fails the test.
#include <string>

#include "support/test_mount.h"

namespace tenvik::testing {

enum class FatDriver {
  kFusefat,      // FAT32 through fusefat, on the image file itself
  kExfatFuse,    // exFAT through exfat-fuse, on a loop device
  kKernelVfat,   // FAT32 through the kernel's vfat, on a loop device
  kKernelExfat,  // exFAT through the kernel's exfat, on a loop device
};

class FatMount : public TestMount {
 public:
  // Makes the image in `work` (made when missing) and mounts it at
  // `mount_point` (made too) through `driver`.
  FatMount(FatDriver driver, const std::string& work, const std::string& mount_point);
  // Unmounts, then lets the loop device go.
  ~FatMount();

 private:
  // The image attached to a loop device; false, saying why, where none can be.
  bool Attach(const std::string& image);
  // True where the kernel lists `type` among its file systems.
  static bool KernelHas(const std::string& type);

  std::string loop_device_;
};

}  // namespace tenvik::testing
