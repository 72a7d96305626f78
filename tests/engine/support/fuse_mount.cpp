/*
 * Shows `backing` at `mount_point` through bindfs; the backing folder is made first, even when
 * FUSE is unusable and nothing mounts.
 */
#include "support/fuse_mount.h"

#include <filesystem>


namespace tenvik::testing {

FuseMount::FuseMount(const std::string& backing, const std::string& mount_point)
    : TestMount(mount_point, Kind::kFuse) {
  std::filesystem::create_directories(backing);
  if (!FuseUsable()) return;
  MountFuse({"bindfs", "--no-allow-other", backing, mount_point}, "scripts/setup.sh installs it");
}

}  // namespace tenvik::testing
