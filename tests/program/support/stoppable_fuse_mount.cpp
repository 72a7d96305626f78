#include "support/stoppable_fuse_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <csignal>
#include <QFile>
#include <QtGlobal>

#include "support/fuse_type.h"

extern char** environ;

namespace tenvik::testing {

namespace {

// The daemons of the mounts that live, for a crash to let them go on: the
// crash handler of the test (a debugger printing its stack) stops every
// thread of the test, the one that would end a stop too, and the debugger
// would wait for ever on a thread held in a stopped mount.
constexpr int kMostDaemons = 16;
std::atomic<pid_t> g_daemons[kMostDaemons];

struct sigaction g_previous[NSIG];

void LetDaemonsGoOn(int signal, siginfo_t*, void*) {
  for (std::atomic<pid_t>& daemon : g_daemons) {
    if (const pid_t pid = daemon.load(); pid > 0) ::kill(pid, SIGCONT);
  }
  // The test's own handler takes the signal again as the fault repeats
  // (or abort raises it again).
  ::sigaction(signal, &g_previous[signal], nullptr);
}

// Installed once the test's own handlers are (they run after this one).
void HandleCrashes() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    struct sigaction action {};
    action.sa_sigaction = LetDaemonsGoOn;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, &g_previous[signal]);
  }
}

void Track(pid_t from, pid_t to) {
  for (std::atomic<pid_t>& daemon : g_daemons) {
    pid_t expected = from;
    if (daemon.compare_exchange_strong(expected, to)) return;
  }
}

}  // namespace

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
  HandleCrashes();
  Track(0, daemon_);
  guardian_.emplace(mount_point_, daemon_);
}

void StoppableFuseMount::Unmount() {
  Track(daemon_, 0);
  ReleaseMount(mount_point_.constData(), daemon_);
  ::waitpid(daemon_, nullptr, 0);
  daemon_ = -1;
  guardian_.reset();
}

bool StoppableFuseMount::EndAndMountAgain() {
  if (!mounted()) return false;
  Resume();
  Track(daemon_, 0);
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
  // A daemon that never stops shows as a window that did not wait; what was
  // seen instead goes beside that failure, so it reads as the daemon's.
  const std::string running = stop_.Stop(daemon_, at_most);
  if (!running.empty()) qWarning("the share's daemon did not stop: %s", running.c_str());
}

void StoppableFuseMount::Resume() { stop_.Resume(); }

}  // namespace tenvik::testing
