#include "platform/process.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace tenvik::platform {

namespace {

// The process's number, asked of the system once a process: it lies in a
// page the system empties in the child of every fork (also _Fork and a
// clone of a process), so a child asks again and no call pays a system
// call for it. Made as the library loads; where the system cannot empty
// pages so (before Linux 4.14), every call asks.
std::atomic<pid_t>* MadeProcessNumber() {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* made = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (made == MAP_FAILED) return nullptr;
  if (::madvise(made, page, MADV_WIPEONFORK) != 0) {
    ::munmap(made, page);
    return nullptr;
  }
  return new (made) std::atomic<pid_t>(0);
}
std::atomic<pid_t>* const g_process_number = MadeProcessNumber();

}  // namespace

pid_t ThisProcess() {
  if (g_process_number == nullptr) return ::getpid();
  pid_t number = g_process_number->load(std::memory_order_relaxed);
  if (number == 0) {
    number = ::getpid();
    g_process_number->store(number, std::memory_order_relaxed);
  }
  return number;
}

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
