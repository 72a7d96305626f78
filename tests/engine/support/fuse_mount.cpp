#include "support/fuse_mount.h"

#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_program.h"

namespace tenvik::testing {

bool IsFuse(const std::string& path) {
  struct statfs about {};
  return ::statfs(path.c_str(), &about) == 0 && about.f_type == kFuseMagic;
}

void UnmountFuse(const std::string& mount_point) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::umount2(mount_point.c_str(), 0) == 0 ||
        RunProgram({"fusermount3", "-u", mount_point}) == 0 ||
        RunProgram({"fusermount", "-u", mount_point}) == 0 || !IsFuse(mount_point)) {
      return;
    }
    ::usleep(100'000);
  }
  ::umount2(mount_point.c_str(), MNT_DETACH);
}

FuseMount::FuseMount(const std::string& backing, const std::string& mount_point)
    : mount_point_(mount_point) {
  std::filesystem::create_directories(backing);
  std::filesystem::create_directories(mount_point);
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = "/dev/fuse cannot be used here";
    return;
  }
  if (RunProgram({"bindfs", "--no-allow-other", backing, mount_point}) != 0) {
    why_not_ = "bindfs is missing or could not mount (scripts/setup.sh installs it)";
    return;
  }
  mounted_ = IsFuse(mount_point);
  if (!mounted_) why_not_ = "bindfs answered, but no FUSE file system is mounted";
}

FuseMount::~FuseMount() {
  if (mounted_) UnmountFuse(mount_point_);
}

}  // namespace tenvik::testing
