#include "support/stoppable_fuse_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/fuse_type.h"

extern char** environ;

namespace tenvik::testing {

StoppableFuseMount::StoppableFuseMount(const QString& backing, const QString& mount_point, bool cached)
    : backing_(QFile::encodeName(backing)), cached_(cached), mount_point_(QFile::encodeName(mount_point)) {
  QDir().mkpath(backing);
  QDir().mkpath(mount_point);
  Mount();
}

void StoppableFuseMount::Mount() {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = QStringLiteral("/dev/fuse cannot be used here");
    return;
  }
  const char* argv[] = {"bindfs", "-f", "--no-allow-other", backing_.constData(), mount_point_.constData(),
                        nullptr, nullptr, nullptr};
  if (!cached_) {
    argv[5] = "-o";
    argv[6] = "attr_timeout=0,entry_timeout=0,negative_timeout=0";
  }
  // Its words as it ends (an unmount already done) are no test's output.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    why_not_ = QStringLiteral("bindfs is missing (scripts/setup.sh installs it)");
    return;
  }
  for (int waited = 0; waited < kMountWaitSteps && !IsFuse(mount_point_); ++waited) {
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      why_not_ = QStringLiteral("bindfs could not mount here");
      return;
    }
    ::usleep(50'000);
  }
  if (!IsFuse(mount_point_)) {
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    why_not_ = QStringLiteral("bindfs started, but no FUSE file system was mounted");
    return;
  }
  daemon_ = child;
  guardian_.emplace(mount_point_, daemon_);
}

void StoppableFuseMount::Unmount() {
  ReleaseMount(mount_point_.constData(), daemon_);
  ::waitpid(daemon_, nullptr, 0);
  daemon_ = -1;
  guardian_.reset();
}

bool StoppableFuseMount::EndAndMountAgain() {
  if (!mounted()) return false;
  Resume();
  ::kill(daemon_, SIGKILL);
  ::waitpid(daemon_, nullptr, 0);
  ::umount2(mount_point_.constData(), MNT_DETACH);
  daemon_ = -1;
  guardian_.reset();
  Mount();
  return mounted();
}

StoppableFuseMount::~StoppableFuseMount() {
  if (!mounted()) return;
  Resume();
  Unmount();
}

void StoppableFuseMount::Stop(std::chrono::milliseconds at_most) {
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

void StoppableFuseMount::Resume() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  resumed_.notify_all();
  if (waker_.joinable()) waker_.join();
}

}  // namespace tenvik::testing
