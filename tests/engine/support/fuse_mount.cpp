#include "support/fuse_mount.h"

#include <filesystem>

#include "support/run_program.h"

namespace tenvik::testing {

FuseMount::FuseMount(const std::string& backing, const std::string& mount_point)
    : TestMount(mount_point, Kind::kFuse) {
  std::filesystem::create_directories(backing);
  if (!FuseUsable()) return;
  if (RunProgram({"bindfs", "--no-allow-other", backing, mount_point}) != 0) {
    why_not_ = "bindfs is missing or could not mount (scripts/setup.sh installs it)";
    return;
  }
  FoundFuse("bindfs");
}

}  // namespace tenvik::testing
