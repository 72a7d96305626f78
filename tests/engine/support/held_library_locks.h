#pragma once
// A host thread that holds a lock of the C library's, for as long as the
// test wants: what a fork copies held, at the very moment it forks. Each
// blocks the thread inside the library, the lock taken, on a pipe that only
// the test's release lets on, so the hold is certain, not a matter of luck.
#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace tenvik::testing {

// True once thread `tid` of this process waits in system call `number`.
bool WaitsIn(pid_t tid, long number);

// A thread inside tzset(), holding the time zone's lock (which localtime_r,
// gmtime_r and strftime take, and which no fork resets): TZ names a FIFO
// the library opens under that lock. Released, the time zone is UTC again.
class TimeZoneLockHeld {
 public:
  explicit TimeZoneLockHeld(const std::string& folder);
  ~TimeZoneLockHeld() { Release(); }
  TimeZoneLockHeld(const TimeZoneLockHeld&) = delete;
  TimeZoneLockHeld& operator=(const TimeZoneLockHeld&) = delete;
  void Release();

 private:
  std::string fifo_;
  std::thread holder_;
};

// A thread inside malloc_stats(), holding the lock of the main thread's
// allocator arena (and stderr's), its write to stderr stalled on a full
// pipe. fork() would wait for that lock (the C library takes every arena's
// before it forks, and resets them in the child); _Fork and clone do not:
// a child they make finds it held, and one that the library takes for
// multi-threaded (a clone's) waits for it at its first allocation. The
// calling thread's cache of small freed blocks, which would serve a small
// allocation without the lock, is emptied first (and the blocks given
// back at the release). Under a sanitizer, whose allocator is its own,
// nothing of the C library's allocator is held.
class AllocatorLockHeld {
 public:
  AllocatorLockHeld();
  ~AllocatorLockHeld() { Release(); }
  AllocatorLockHeld(const AllocatorLockHeld&) = delete;
  AllocatorLockHeld& operator=(const AllocatorLockHeld&) = delete;
  void Release();

 private:
  // Blocks taken from the calling thread's cache: 8 of every size up to
  // the largest the cache keeps (1,032 bytes), in steps of 16.
  void* taken_[65 * 8] = {};
  int pipe_[2] = {-1, -1};
  int saved_stderr_ = -1;
  std::atomic<bool> done_{false};
  std::thread holder_;
};

}  // namespace tenvik::testing
