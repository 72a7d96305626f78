#include "platform/lease_break_owner.h"

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/process.h"
#include "platform/thread_start.h"

namespace tenvik::platform {

namespace {

// A kept thread no lease has needed for this long ends by itself.
constexpr int kIdleSeconds = 1;

}  // namespace

// One kept thread.
struct KeptThread {
  LeaseOwnerKeeper* keeper;
  Thread thread;
  pid_t tid = 0;
  bool ending = false;  // with the keeper's mutex held: asked to end
};

// The kept thread of one process. A child of a fork finds its parent's in
// its memory, the thread not in it: so a child never names, stops or joins
// it, and makes its own (the process's tag tells, without a system call).
struct LeaseOwnerKeeper {
  const uint32_t process = ThisProcessTag();
  std::atomic<int> lease_holds{0};
  // A kept thread ends only with `mutex` held: while it is held, a running
  // thread's number names a living thread.
  std::mutex mutex;
  std::condition_variable wake;
  KeptThread* running = nullptr;  // with `mutex` held, as are the fields below
  KeptThread* ended = nullptr;    // ended by itself, yet to be joined
  std::chrono::steady_clock::time_point last_named;
  sem_t started{};  // posted by a thread starting once its number is set

  LeaseOwnerKeeper() { ::sem_init(&started, 0, 0); }

  // The kept thread's number, started where none runs; -1 (errno set)
  // where none can be. With `mutex` held.
  pid_t Named();

 private:
  // A kept thread: tells its number, then waits, every signal blocked from
  // its start so none of the host's is delivered to it, until it is asked
  // to end or no lease has needed it for a while.
  static void Wait(KeptThread* kept);
};

namespace {

std::atomic<LeaseOwnerKeeper*> g_keeper{nullptr};

// The keeper this process made, or null: none yet, or only its parent's,
// which is left as it was (its lock as the fork left it, its thread not in
// this process).
LeaseOwnerKeeper* KeeperMadeHere(LeaseOwnerKeeper* known) {
  return known != nullptr && known->process == ThisProcessTag() ? known : nullptr;
}

// This process's keeper (made at its first lease on the first thread), or
// null where none can be made.
LeaseOwnerKeeper* KeeperOfThisProcess() {
  LeaseOwnerKeeper* known = g_keeper.load();
  if (LeaseOwnerKeeper* own = KeeperMadeHere(known)) return own;
  auto* made = new (std::nothrow) LeaseOwnerKeeper;
  if (made == nullptr) return nullptr;
  // Another thread of this process may have made one first.
  if (g_keeper.compare_exchange_strong(known, made)) return made;
  delete made;
  return KeeperMadeHere(known);
}

}  // namespace

void LeaseOwnerKeeper::Wait(KeptThread* kept) {
  LeaseOwnerKeeper* keeper = kept->keeper;
  kept->tid = ::gettid();
  ::sem_post(&keeper->started);
  constexpr std::chrono::seconds kIdle(kIdleSeconds);
  std::unique_lock lock(keeper->mutex);
  for (;;) {
    if (kept->ending) return;  // EndLeaseOwnerThread joins it
    const auto now = std::chrono::steady_clock::now();
    if (keeper->lease_holds.load() == 0 && now - keeper->last_named >= kIdle) {
      // Joined at the next start, or by EndLeaseOwnerThread.
      keeper->running = nullptr;
      keeper->ended = kept;
      return;
    }
    keeper->wake.wait_until(lock, now + kIdle);
  }
}

pid_t LeaseOwnerKeeper::Named() {
  if (running == nullptr) {
    if (ended != nullptr) {
      ended->thread.join();
      delete ended;
      ended = nullptr;
    }
    auto* kept = new (std::nothrow) KeptThread{this, {}};
    if (kept == nullptr) {
      errno = ENOMEM;
      return -1;
    }
    if (!StartThread(
            kept->thread, [kept] { Wait(kept); }, true)) {
      const int error = errno;
      delete kept;
      errno = error;
      return -1;
    }
    while (::sem_wait(&started) != 0) {
    }
    running = kept;
  }
  last_named = std::chrono::steady_clock::now();
  return running->tid;
}

LeaseOwnerThreadHold::LeaseOwnerThreadHold() noexcept : keeper_(KeeperOfThisProcess()) {
  if (keeper_ != nullptr) keeper_->lease_holds.fetch_add(1);
}

LeaseOwnerThreadHold::~LeaseOwnerThreadHold() {
  if (keeper_ != nullptr) keeper_->lease_holds.fetch_sub(1);
}

bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept) {
  pid_t owner = ::gettid();
  // Held while the kept thread's number is named: it ends only under it.
  std::unique_lock<std::mutex> alive;
  if (owner == ThisProcess()) {
    // The process's first thread: the kept thread's number.
    LeaseOwnerKeeper* keeper = kept.emplace().keeper_;
    if (keeper == nullptr) {
      errno = ENOMEM;
      return false;
    }
    alive = std::unique_lock(keeper->mutex);
    owner = keeper->Named();
    if (owner < 0) return false;
  }
  // Whatever gettid answered (a seccomp filter may make it answer 0, which
  // would clear the owner and let the system name this process, or another
  // process's number): only a living thread of this process that is not
  // its first is named; with none, no lease.
  if (!OtherThreadOfThisProcess(owner)) {
    errno = ESRCH;
    return false;
  }
  const struct f_owner_ex nobody { F_OWNER_PGRP, owner };
  return ::fcntl(fd, F_SETOWN_EX, &nobody) == 0;
}

void EndLeaseOwnerThread() {
  LeaseOwnerKeeper* keeper = KeeperMadeHere(g_keeper.load());
  if (keeper == nullptr) return;  // this process has no kept thread
  std::unique_lock lock(keeper->mutex);
  if (keeper->lease_holds.load() > 0) return;
  KeptThread* kept = keeper->running;
  if (kept != nullptr) {
    kept->ending = true;
    keeper->running = nullptr;
    keeper->wake.notify_all();
  } else {
    kept = keeper->ended;
    keeper->ended = nullptr;
  }
  lock.unlock();
  if (kept == nullptr) return;
  kept->thread.join();
  delete kept;
}

}  // namespace tenvik::platform
