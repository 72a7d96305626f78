#include "support/stoppable_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_mount.h"

extern char** environ;

namespace tenvik::testing {

namespace {

// Only calls a forked child may make.
void Release(const char* mount_point, pid_t daemon) {
  ::kill(daemon, SIGCONT);
  if (::umount2(mount_point, 0) != 0) ::umount2(mount_point, MNT_DETACH);
  ::kill(daemon, SIGTERM);
}

// A process, no descendant of the test, that releases the mount once the
// pipe closes without a word: the test ended without doing it.
int StartGuardian(const std::string& mount_point, pid_t daemon) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::fork();
  if (parent == 0) {
    if (::fork() == 0) {
      ::close(ends[1]);
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
      ::setsid();
      char said = 0;
      while (::read(ends[0], &said, 1) < 0) {
      }
      if (said != 'd') Release(mount_point.c_str(), daemon);
    }
    ::_exit(0);
  }
  ::waitpid(parent, nullptr, 0);
  ::close(ends[0]);
  return ends[1];
}

}  // namespace

StoppableMount::StoppableMount(const std::string& backing, const std::string& mount_point)
    : mount_point_(mount_point) {
  std::filesystem::create_directories(backing);
  std::filesystem::create_directories(mount_point);
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = "/dev/fuse cannot be used here";
    return;
  }
  const char* argv[] = {"bindfs", "-f", "--no-allow-other", "-o",
                        "attr_timeout=0,entry_timeout=0,negative_timeout=0",
                        backing.c_str(), mount_point.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    why_not_ = "bindfs is missing (scripts/setup.sh installs it)";
    return;
  }
  for (int waited = 0; waited < 100 && !IsFuse(mount_point); ++waited) {
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      why_not_ = "bindfs could not mount here";
      return;
    }
    ::usleep(50'000);
  }
  if (!IsFuse(mount_point)) {
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    why_not_ = "bindfs started, but no FUSE file system was mounted";
    return;
  }
  daemon_ = child;
  guardian_ = StartGuardian(mount_point_, daemon_);
}

StoppableMount::~StoppableMount() {
  if (!mounted()) return;
  Resume();
  Release(mount_point_.c_str(), daemon_);
  ::waitpid(daemon_, nullptr, 0);
  if (guardian_ >= 0) {
    (void)::write(guardian_, "d", 1);
    ::close(guardian_);
  }
}

void StoppableMount::Stop(std::chrono::milliseconds at_most) {
  Resume();
  std::lock_guard lock(mutex_);
  ::kill(daemon_, SIGSTOP);
  stopped_ = true;
  waker_ = std::thread([this, at_most] {
    std::unique_lock lock(mutex_);
    resumed_.wait_for(lock, at_most, [this] { return !stopped_; });
    ::kill(daemon_, SIGCONT);
    stopped_ = false;
  });
}

void StoppableMount::Resume() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  resumed_.notify_all();
  if (waker_.joinable()) waker_.join();
}

}  // namespace tenvik::testing
