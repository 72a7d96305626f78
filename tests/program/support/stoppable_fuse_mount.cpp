#include "support/stoppable_fuse_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

extern char** environ;

namespace tenvik::testing {

namespace {

constexpr long kFuseMagic = 0x65735546;

bool IsFuse(const QByteArray& path) {
  struct statfs about {};
  return ::statfs(path.constData(), &about) == 0 && about.f_type == kFuseMagic;
}

// Lets the daemon go and unmounts, with calls a forked child may make.
void Release(pid_t daemon, const char* mount_point) {
  ::kill(daemon, SIGCONT);
  if (::umount2(mount_point, 0) != 0) ::umount2(mount_point, MNT_DETACH);
  ::kill(daemon, SIGTERM);
}

}  // namespace

StoppableFuseMount::StoppableFuseMount(const QString& backing, const QString& mount_point)
    : mount_point_(QFile::encodeName(mount_point)) {
  QDir().mkpath(backing);
  QDir().mkpath(mount_point);
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = QStringLiteral("/dev/fuse cannot be used here");
    return;
  }
  const QByteArray from = QFile::encodeName(backing);
  const char* argv[] = {"bindfs", "-f", "--no-allow-other", from.constData(), mount_point_.constData(),
                        nullptr};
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
  for (int waited = 0; waited < 100 && !IsFuse(mount_point_); ++waited) {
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
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // The guardian waits until this process says it is done, or dies. It is
  // made by a child that ends at once, so that it is no descendant of the
  // test's: whatever ends the test and its descendants (a time-out) leaves
  // it to clean up.
  const pid_t parent = ::fork();
  if (parent == 0) {
    if (::fork() == 0) {
      ::close(ends[1]);
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);  // holds none of the test's output open
      ::setsid();
      char said = 0;
      while (::read(ends[0], &said, 1) < 0) {
      }
      if (said != 'd') Release(child, mount_point_.constData());
    }
    ::_exit(0);
  }
  ::waitpid(parent, nullptr, 0);
  ::close(ends[0]);
  guardian_pipe_ = ends[1];
}

StoppableFuseMount::~StoppableFuseMount() {
  if (!mounted()) return;
  Resume();
  Release(daemon_, mount_point_.constData());
  ::waitpid(daemon_, nullptr, 0);
  if (guardian_pipe_ >= 0) {
    (void)::write(guardian_pipe_, "d", 1);
    ::close(guardian_pipe_);
  }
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
