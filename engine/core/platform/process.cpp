#include "platform/process.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tenvik::platform {

pid_t ThisProcess() { return ::getpid(); }

bool ProcessEnded(pid_t process) {
  // EPERM: it runs, under another user.
  return ::kill(process, 0) != 0 && errno == ESRCH;
}

bool RunsAs(uid_t user, gid_t group) { return user == ::geteuid() && group == ::getegid(); }

mode_t NewFileMode() {
  // The mask can only be read by setting it: put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void AdviseHugePages(void* start, size_t bytes) { ::madvise(start, bytes, MADV_HUGEPAGE); }

}  // namespace tenvik::platform
