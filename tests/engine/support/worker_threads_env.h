#pragma once
// Sets the worker threads (TENVIK_FIND_THREADS) for runs started while it
// lives, and gives back what was set before; the count set by hand also
// makes every file go ahead, small ones too. No count: none set by hand,
// the machine's own count.
#include <cstdlib>
#include <optional>
#include <string>

namespace tenvik::testing {

class WorkerThreads {
 public:
  explicit WorkerThreads(std::optional<int> count) {
    if (const char* was = std::getenv(kName)) before_ = was;
    if (count) {
      setenv(kName, std::to_string(*count).c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  ~WorkerThreads() {
    if (before_) {
      setenv(kName, before_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

 private:
  static constexpr const char* kName = "TENVIK_FIND_THREADS";
  std::optional<std::string> before_;
};

}  // namespace tenvik::testing
