#pragma once
// A FUSE mount whose daemon a test stops, standing for a share that hangs:
// while it is stopped, every question to a path on it waits (bindfs in the
// foreground as the test's child, the kernel keeping nothing of what it
// told, so nothing is answered from memory either). Where bindfs or
// /dev/fuse is missing, or the mount is refused, why_not() says so and the
// test is skipped.
//
// It is never left stopped nor mounted: a stop ends by itself after its
// time, the destructor lets the daemon go on, unmounts and ends it, and a
// guardian process does the same should the test end otherwise (a failed
// check, a crash, a time-out).
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tenvik::testing {

class StoppableMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too).
  StoppableMount(const std::string& backing, const std::string& mount_point);
  ~StoppableMount();
  StoppableMount(const StoppableMount&) = delete;
  StoppableMount& operator=(const StoppableMount&) = delete;

  bool mounted() const { return daemon_ > 0; }
  const std::string& why_not() const { return why_not_; }

  // Stops the daemon for `at_most`, or until Resume.
  void Stop(std::chrono::milliseconds at_most = std::chrono::seconds(60));
  void Resume();

 private:
  std::string mount_point_;
  pid_t daemon_ = -1;
  int guardian_ = -1;  // a pipe whose end tells the guardian the test is gone
  std::string why_not_;
  std::mutex mutex_;
  std::condition_variable resumed_;
  bool stopped_ = false;
  std::thread waker_;
};

}  // namespace tenvik::testing
