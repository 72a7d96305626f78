/*
 * Holds helpers to detect and unmount FUSE and to find a program on PATH. The base mount retries a
 * FUSE program until a deadline, then records why it is not mounted. It also records whether the
 * machine merely lacks a tool, which decides between skipping and failing the test.
 */
#include "support/test_mount.h"

#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"

namespace tenvik::testing {

bool IsFuse(const std::string& path) {
  struct statfs about {};
  return ::statfs(path.c_str(), &about) == 0 && about.f_type == kFuseMagic;
}

void UnmountFuse(const std::string& mount_point) {
  // Makes up to 50 tries 100 ms apart, about 5 s. Each try runs the kernel unmount, then each
  // fusermount helper. Any success, or the mount being gone, ends it; only then comes a lazy
  // detach.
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
  // Cleared first, so a second call, such as the base destructor after a derived one, does
  // nothing.
  mounted_ = false;
  if (kind_ == Kind::kFuse) {
    UnmountFuse(mount_point_);
  } else if (::umount2(mount_point_.c_str(), 0) != 0) {
    ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // The <= also tries an empty last entry: "/bin:" tries /bin/program and then /program.
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool TestMount::FuseUsable() {
  if (::access("/dev/fuse", R_OK | W_OK) == 0) return true;
  MissingHere("/dev/fuse cannot be used here");
  return false;
}

void TestMount::MissingHere(std::string why) {
  why_not_ = std::move(why);
  missing_here_ = true;
}

void TestMount::MountFuse(const std::vector<std::string>& arguments, const std::string& missing) {
  if (!OnPath(arguments.front())) {
    MissingHere(arguments.front() + " is missing (" + missing + ")");
    return;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(kMountDeadlineSeconds);
  int answer = -1;
  int tries = 0;
  do {
    // Tries are 250 ms apart, and the first runs at once.
    if (tries > 0) ::usleep(250'000);
    ++tries;
    answer = RunProgram(arguments);
    // A daemon that answered may show its file system a moment later.
    while (answer == 0 && !IsFuse(mount_point_) && std::chrono::steady_clock::now() < deadline) {
      ::usleep(50'000);
    }
    mounted_ = answer == 0 && IsFuse(mount_point_);
  } while (!mounted_ && std::chrono::steady_clock::now() < deadline);
  // A mount that never came up leaves missing_here_ false, so the test fails rather than being
  // skipped.
  if (!mounted_) {
    why_not_ = arguments.front() + " did not mount at " + mount_point_ + " within " +
               std::to_string(kMountDeadlineSeconds) + " s (" + std::to_string(tries) +
               " tries, the last answering " + std::to_string(answer) + ")";
  }
}

}  // namespace tenvik::testing
