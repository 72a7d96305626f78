#include "platform/lease_break_owner.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace tenvik::platform {

namespace {

// A thread that only waits to be stopped, with every signal blocked so
// that none of the host's is ever delivered to it. It is stopped and
// joined when the engine is unloaded or the process exits, so its code
// never runs from a library no longer there.
class OwnerThread {
 public:
  OwnerThread() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    sigset_t all;
    sigfillset(&all);
    const bool made = ::pthread_attr_setsigmask_np(&attributes, &all) == 0 &&
                      ::pthread_create(&thread_, &attributes, &OwnerThread::Wait, this) == 0;
    ::pthread_attr_destroy(&attributes);
    if (!made) return;
    started_ = true;
    maker_ = ::getpid();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return tid_ > 0; });
  }
  ~OwnerThread() {
    // A child forked since has no such thread to stop.
    if (!started_ || ::getpid() != maker_) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    ::pthread_join(thread_, nullptr);
  }
  OwnerThread(const OwnerThread&) = delete;
  OwnerThread& operator=(const OwnerThread&) = delete;

  pid_t tid() const { return started_ ? tid_ : -1; }

 private:
  static void* Wait(void* self) {
    auto* owner = static_cast<OwnerThread*>(self);
    std::unique_lock lock(owner->mutex_);
    owner->tid_ = ::gettid();
    owner->changed_.notify_all();
    owner->changed_.wait(lock, [owner] { return owner->stopping_; });
    return nullptr;
  }

  pthread_t thread_{};
  bool started_ = false;
  pid_t maker_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  pid_t tid_ = 0;
  bool stopping_ = false;
};

// Counts the forks of this process, so that numbers noted before one are
// taken again in the child.
std::atomic<unsigned> g_forks{0};

struct ThisThread {
  pid_t tid = 0;
  pid_t process = 0;
  // No process was in a group under the process's number when it was
  // first looked at. Only the process itself can make one later (a group
  // is made under its leader's number), and it then leads it.
  bool no_group_made = false;
};

// The calling thread's number and its process's, asked of the system once
// a thread (and again after a fork).
const ThisThread& Current() {
  static const bool watching = ::pthread_atfork(nullptr, nullptr, [] { ++g_forks; }) == 0;
  thread_local ThisThread current;
  thread_local unsigned seen = ~0u;
  const unsigned forks = g_forks.load(std::memory_order_relaxed);
  if (!watching || seen != forks) {
    current.tid = ::gettid();
    current.process = ::getpid();
    current.no_group_made = ::kill(-current.process, 0) != 0 && errno == ESRCH;
    seen = forks;
  }
  return current;
}

}  // namespace

pid_t LeaseBreakOwner() {
  const ThisThread& current = Current();
  if (current.tid != current.process) return current.tid;
  // The process's first thread: its own number, while it leads no group.
  if (current.no_group_made && ::getpgid(0) != current.process) return current.process;
  static OwnerThread owner;
  const pid_t tid = owner.tid();
  if (tid < 0) errno = EAGAIN;
  return tid;
}

}  // namespace tenvik::platform
