#pragma once
// A host whose gettid lies, as a seccomp filter or a tracer can make it:
// from its making on, gettid answers `answer` on the calling thread and on
// every thread or child it starts later. An answer of 0 is the filter's
// own (SECCOMP_RET_ERRNO with no error); any other comes from a thread
// of this process started first, which the filter leaves alone and which
// answers in place of the system (a user notification).
#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace tenvik::testing {

class LyingGettid {
 public:
  explicit LyingGettid(pid_t answer);
  ~LyingGettid();
  LyingGettid(const LyingGettid&) = delete;
  LyingGettid& operator=(const LyingGettid&) = delete;

  // What went wrong in the making ("" for nothing).
  const std::string& failure() const { return failure_; }

 private:
  void Answer(pid_t answer);

  std::string failure_;
  std::atomic<int> listener_{-1};
  std::atomic<bool> ending_{false};
  std::thread answering_;
};

}  // namespace tenvik::testing
