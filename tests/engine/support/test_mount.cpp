#include "support/test_mount.h"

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

TestMount::TestMount(const std::string& mount_point, Kind kind)
    : mount_point_(mount_point), kind_(kind) {
  std::filesystem::create_directories(mount_point);
}

void TestMount::Unmount() {
  if (!mounted_) return;
  mounted_ = false;
  if (kind_ == Kind::kFuse) {
    UnmountFuse(mount_point_);
  } else if (::umount2(mount_point_.c_str(), 0) != 0) {
    ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
}

bool TestMount::FuseUsable() {
  if (::access("/dev/fuse", R_OK | W_OK) == 0) return true;
  why_not_ = "/dev/fuse cannot be used here";
  return false;
}

void TestMount::FoundFuse(const std::string& program) {
  mounted_ = IsFuse(mount_point_);
  if (!mounted_) why_not_ = program + " answered, but no FUSE file system is mounted";
}

}  // namespace tenvik::testing
