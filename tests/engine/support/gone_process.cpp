/*
 * Forks children: one that exits at once and is reaped, so its id names a process no longer
 * running, and one that runs a step under FailingFileOps armed to kill it at a chosen call. The
 * parent reads from the wait status whether SIGKILL ended the child.
 */
#include "support/gone_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tenvik::testing {

namespace {
// Any exit code counts as having run to the end; only death by SIGKILL reads as true.
constexpr int kRanToTheEnd = 3;
}  // namespace

pid_t GoneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

bool KilledPartWay(FailingFileOps::Call call, int nth, const std::function<void()>& step,
                   const std::string& on, const std::function<void(FailingFileOps&)>& arm) {
  // Empties stdio buffers first, so output pending in the parent is not copied into the child and
  // written a second time.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    FailingFileOps ops;
    ops.DieAtNth(call, nth, on);
    if (arm) arm(ops);
    platform::ScopedFileOps installed(ops);
    step();
    ::_exit(kRanToTheEnd);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace tenvik::testing
