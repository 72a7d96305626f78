#pragma once
// Stops a process (a share's daemon) for at most a given time: a thread of
// its own lets it go on when the time is up, so that a test that forgets to,
// or fails before it does, never leaves a share hanging. Resume lets it go on
// at once; the destructor does too.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tenvik::testing {

class TimedStop {
 public:
  TimedStop() = default;
  ~TimedStop() { Resume(); }
  TimedStop(const TimedStop&) = delete;
  TimedStop& operator=(const TimedStop&) = delete;

  // Stops `process` for `at_most`, or until Resume; a stop before ends first.
  void Stop(pid_t process, std::chrono::milliseconds at_most) {
    Resume();
    std::lock_guard lock(mutex_);
    ::kill(process, SIGSTOP);
    stopped_ = true;
    waker_ = std::thread([this, process, at_most] {
      std::unique_lock lock(mutex_);
      resumed_.wait_for(lock, at_most, [this] { return !stopped_; });
      ::kill(process, SIGCONT);
      stopped_ = false;
    });
  }

  void Resume() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = false;
    }
    resumed_.notify_all();
    if (waker_.joinable()) waker_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable resumed_;
  bool stopped_ = false;
  std::thread waker_;
};

}  // namespace tenvik::testing
