#pragma once
// Starting a thread can fail: where threads run short (RLIMIT_NPROC, a
// cgroup's pids.max, systemd's TasksMax) the system refuses one. Every
// thread the engine starts is started here, and a refusal is an answer its
// caller handles (the work runs in line, or with the threads there are),
// never an exception leaving a started thread behind.
//
// Each runs on a stack the engine maps for it (and keeps, once the thread
// is joined, for a later one), never on one the C library keeps from an
// ended thread: a host may load
// the engine with a C library of its own beside the host's (dlmopen), and
// that copy, reusing a kept stack, frees the thread-local blocks the
// dynamic loader took for the ended thread from the host's copy into its
// own heap, which it then corrupts (glibc 2.36; seen as a SIGSEGV in
// malloc). A stack the engine gives is never kept: the loader gives those
// blocks back itself when the thread ends.
#include <pthread.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <functional>

namespace tenvik::platform {

// A thread of the engine's, joined before it is destroyed (as std::thread).
class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool joinable() const { return stack_ != nullptr; }
  // Waits for its end, then keeps its stack for a later thread.
  void join();

 private:
  friend bool StartThread(Thread& thread, std::function<void()> body, bool signals_blocked);
  pthread_t id_{};
  void* stack_ = nullptr;  // the mapping, guard page first
  size_t stack_bytes_ = 0;
};

// Starts `body` on a new thread, held in `thread` (which holds none). With
// `signals_blocked`, every signal is blocked on it from its first
// instruction. False, with errno the system's reason, where none could be
// started.
bool StartThread(Thread& thread, std::function<void()> body, bool signals_blocked = false);

// For tests: while it lives, the `nth` thread start from its making on
// (1-based) and the `count` - 1 after it are refused with `error`, as the
// system refuses them where threads run short.
class RefusedThreadStarts {
 public:
  explicit RefusedThreadStarts(int nth, int count = INT_MAX, int error = EAGAIN);
  ~RefusedThreadStarts();
  RefusedThreadStarts(const RefusedThreadStarts&) = delete;
  RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;

  // The starts asked for since it was made, refused or not.
  int asked() const;

 private:
  int first_;
};

}  // namespace tenvik::platform
