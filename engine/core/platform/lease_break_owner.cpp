#include "platform/lease_break_owner.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace

pid_t LeaseBreakOwner() {
  static OwnerThread owner;
  const pid_t tid = owner.tid();
  if (tid < 0) errno = EAGAIN;
  return tid;
}

}  // namespace tenvik::platform
