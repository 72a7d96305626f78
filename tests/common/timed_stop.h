#pragma once
// Stops a process (a share's daemon) for at most a given time: a thread of
// its own lets it go on when the time is up, so that a test that forgets to,
// or fails before it does, never leaves a share hanging. Resume lets it go on
// at once; the destructor does too.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace tenvik::testing {

class TimedStop {
 public:
  TimedStop() = default;
  ~TimedStop() { Resume(); }
  TimedStop(const TimedStop&) = delete;
  TimedStop& operator=(const TimedStop&) = delete;

  // Stops `process` for `at_most`, or until Resume; a stop before ends first.
  // A signal stops a process's threads one by one as each next runs, so it
  // returns once every thread is seen stopped: empty, or what was seen
  // instead within `at_most` (a process gone, a thread that never stopped).
  std::string Stop(pid_t process, std::chrono::milliseconds at_most) {
    Resume();
    {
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
    const auto until = std::chrono::steady_clock::now() + at_most;
    std::string running;
    while (!(running = RunningThreads(process)).empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return running;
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
  // The threads of `process` not stopped, each with its state ("123 R");
  // empty once all are.
  static std::string RunningThreads(pid_t process) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    std::ostringstream running;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      any = true;
      std::ifstream stat(task.path() / "stat");
      const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      // The state follows the command's name, which ends at the last ')'.
      const size_t name_end = line.rfind(')');
      const char state = name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '?';
      if (state != 'T' && state != 't' && state != 'Z' && state != 'X') {
        running << task.path().filename().string() << ' ' << state << ' ';
      }
    }
    if (!any) return "process " + std::to_string(process) + " is gone";
    return running.str();
  }

  std::mutex mutex_;
  std::condition_variable resumed_;
  bool stopped_ = false;
  std::thread waker_;
};

}  // namespace tenvik::testing
