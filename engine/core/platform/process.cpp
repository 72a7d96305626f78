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

// What a process holds for itself alone.
struct OwnPage {
  // Its number, asked of the system once a process: no call pays a system
  // call for it.
  std::atomic<pid_t> number;
  // Its mark, given at its first ask.
  std::atomic<uint32_t> tag;
};
OwnPage* MadeOwnPage() {
  void* page = WipedAtFork(sizeof(OwnPage));
  return page != nullptr ? new (page) OwnPage{} : nullptr;
}
OwnPage* const g_own = MadeOwnPage();

// The marks given so far in this memory. A child's copy starts where its
// parent's stood at the fork, at or above every mark its memory can hold:
// the next one is new to it.
std::atomic<uint32_t> g_tags_given{0};

}  // namespace

void* WipedAtFork(size_t bytes) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  if (bytes > page) return nullptr;
  void* made = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (made == MAP_FAILED) return nullptr;
  if (::madvise(made, page, MADV_WIPEONFORK) != 0) {
    ::munmap(made, page);
    return nullptr;
  }
  return made;
}

pid_t ThisProcess() {
  if (g_own == nullptr) return ::getpid();
  pid_t number = g_own->number.load(std::memory_order_relaxed);
  if (number == 0) {
    number = ::getpid();
    g_own->number.store(number, std::memory_order_relaxed);
  }
  return number;
}

uint32_t ThisProcessTag() {
  // Where no page can be wiped, the number stands in: right but for a
  // child that has its parent's number in a pid namespace of its own.
  if (g_own == nullptr) return static_cast<uint32_t>(::getpid());
  uint32_t tag = g_own->tag.load(std::memory_order_acquire);
  if (tag != 0) return tag;
  uint32_t given = g_tags_given.fetch_add(1, std::memory_order_relaxed) + 1;
  if (given == 0) given = g_tags_given.fetch_add(1, std::memory_order_relaxed) + 1;
  // Another thread of this process may have given one first.
  return g_own->tag.compare_exchange_strong(tag, given, std::memory_order_acq_rel) ? given : tag;
}

bool OtherThreadOfThisProcess(pid_t thread) {
  const pid_t process = ThisProcess();
  return thread > 0 && process > 0 && thread != process && ::tgkill(process, thread, 0) == 0;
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
