#pragma once
// Proof that a thread never waits on a FUSE daemon: while a watch lives, a
// thread of its own reads, every few milliseconds, where the kernel holds
// the watched thread (/proc/self/task/<id>/stack and its state), and notes
// the longest time it stood in one go in a FUSE request or held
// uninterruptibly (an overlay over a FUSE mount waits on the lock a lookup
// into it holds, and so on). A FUSE daemon that answers keeps it there for
// microseconds; a stopped one, until it goes on. Where the kernel does not
// show a thread's stack (no root), the watch says so and notes nothing.
#include <sys/types.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace tenvik::testing {

class FuseWaitWatch {
 public:
  // Watches the calling thread.
  FuseWaitWatch();
  ~FuseWaitWatch();
  FuseWaitWatch(const FuseWaitWatch&) = delete;
  FuseWaitWatch& operator=(const FuseWaitWatch&) = delete;

  // Whether the kernel shows the thread's stack here.
  bool sees() const { return sees_; }
  // The longest time the thread stood so in one go, so far.
  qint64 LongestMs() const { return longest_ms_.load(); }
  // Where it stood then, as the kernel showed it.
  QString Where() const;

 private:
  void Watch();

  pid_t thread_;
  bool sees_ = false;
  std::atomic<bool> ending_{false};
  std::atomic<qint64> longest_ms_{0};
  mutable std::mutex where_mutex_;
  QString where_;
  std::thread watcher_;
};

}  // namespace tenvik::testing
