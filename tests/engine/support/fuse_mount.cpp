#include "support/fuse_mount.h"

#include <spawn.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

extern char** environ;

namespace tenvik::testing {

namespace {

// Runs `program` with `arguments`; its exit status, or -1 when it could not start.
int Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool IsFuse(const std::string& path) {
  struct statfs about {};
  return ::statfs(path.c_str(), &about) == 0 && about.f_type == kFuseMagic;
}

}  // namespace

FuseMount::FuseMount(const std::string& backing, const std::string& mount_point)
    : mount_point_(mount_point) {
  std::filesystem::create_directories(backing);
  std::filesystem::create_directories(mount_point);
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = "/dev/fuse cannot be used here";
    return;
  }
  if (Run({"bindfs", "--no-allow-other", backing, mount_point}) != 0) {
    why_not_ = "bindfs is missing or could not mount (scripts/setup.sh installs it)";
    return;
  }
  mounted_ = IsFuse(mount_point);
  if (!mounted_) why_not_ = "bindfs answered, but no FUSE file system is mounted";
}

FuseMount::~FuseMount() {
  if (!mounted_) return;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::umount2(mount_point_.c_str(), 0) == 0 || Run({"fusermount", "-u", mount_point_}) == 0 ||
        !IsFuse(mount_point_)) {
      return;
    }
    ::usleep(100'000);
  }
  ::umount2(mount_point_.c_str(), MNT_DETACH);
}

}  // namespace tenvik::testing
