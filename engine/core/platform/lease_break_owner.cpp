#include "platform/lease_break_owner.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

namespace tenvik::platform {

// A child of a fork finds its parent's in its memory: its lock may have
// been held by a thread the fork left behind, and its thread is not in the
// child. So the child never locks, stops or joins it, and makes its own.
struct LeaseOwnerThreadHold::Keeper {
  const pid_t process = ::getpid();
  const Keeper* forked_from = nullptr;  // the parent's, left as it was
  std::mutex mutex;
  int holds = 0;
  bool running = false;
  pthread_t thread{};
  std::atomic<pid_t> tid{0};
  std::atomic<bool> stopping{false};

  // The kept thread's number, started where it does not run; -1 (errno
  // set) where it cannot be. With `mutex` held.
  pid_t Started();
  // With `mutex` held.
  void Stop();

 private:
  // The kept thread: tells its number, then waits to be stopped, every
  // signal blocked from its start so none of the host's is delivered to it.
  static void* Wait(void* self);
};

namespace {

std::atomic<LeaseOwnerThreadHold::Keeper*> g_keeper{nullptr};

}  // namespace

void* LeaseOwnerThreadHold::Keeper::Wait(void* self) {
  auto* keeper = static_cast<Keeper*>(self);
  keeper->tid.store(::gettid());
  keeper->tid.notify_all();
  while (!keeper->stopping.load()) keeper->stopping.wait(false);
  return nullptr;
}

pid_t LeaseOwnerThreadHold::Keeper::Started() {
  if (running) return tid.load();
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    sigset_t all;
    sigfillset(&all);
    error = ::pthread_attr_setsigmask_np(&attributes, &all);
    if (error == 0) error = ::pthread_create(&thread, &attributes, &Keeper::Wait, this);
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    errno = error;
    return -1;
  }
  running = true;
  tid.wait(0);
  return tid.load();
}

void LeaseOwnerThreadHold::Keeper::Stop() {
  if (!running) return;
  stopping.store(true);
  stopping.notify_all();
  ::pthread_join(thread, nullptr);
  running = false;
  tid.store(0);
  stopping.store(false);
}

LeaseOwnerThreadHold::LeaseOwnerThreadHold() noexcept {
  const pid_t process = ::getpid();
  Keeper* known = g_keeper.load();
  if (known == nullptr || known->process != process) {
    Keeper* made = new (std::nothrow) Keeper;
    if (made != nullptr) {
      made->forked_from = known;
      // Another thread of this process may have made one first.
      if (g_keeper.compare_exchange_strong(known, made)) {
        known = made;
      } else {
        delete made;
      }
    }
  }
  keeper_ = known != nullptr && known->process == process ? known : nullptr;
  if (keeper_ == nullptr) return;
  const std::lock_guard lock(keeper_->mutex);
  ++keeper_->holds;
}

LeaseOwnerThreadHold::~LeaseOwnerThreadHold() {
  // A hold opened before a fork is the parent's.
  if (keeper_ == nullptr || keeper_->process != ::getpid()) return;
  const std::lock_guard lock(keeper_->mutex);
  if (--keeper_->holds == 0) keeper_->Stop();
}

bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept) {
  const pid_t process = ::getpid();
  pid_t owner = ::gettid();
  if (owner == process) {
    LeaseOwnerThreadHold::Keeper* keeper = kept.emplace().keeper_;
    if (keeper == nullptr || keeper->process != process) {
      errno = EAGAIN;
      return false;
    }
    // Alive from here to the hold's end.
    const std::lock_guard lock(keeper->mutex);
    owner = keeper->Started();
    if (owner < 0) return false;
  }
  // Proved a living thread of this process and not its first, right before
  // it is named: a number no fork can have carried over from elsewhere.
  if (owner == process || ::tgkill(process, owner, 0) != 0) {
    errno = ESRCH;
    return false;
  }
  const struct f_owner_ex nobody { F_OWNER_PGRP, owner };
  return ::fcntl(fd, F_SETOWN_EX, &nobody) == 0;
}

}  // namespace tenvik::platform
