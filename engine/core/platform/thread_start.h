#pragma once
// Starting a thread can fail: where threads run short (RLIMIT_NPROC, a
// cgroup's pids.max, systemd's TasksMax) the system refuses one. Every
// thread the engine starts is started here, and a refusal is an answer its
// caller handles (the work runs in line, or with the threads there are),
// never an exception leaving a started thread behind.
#include <pthread.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <thread>

namespace tenvik::platform {

// Starts `body` on a new thread, held in `thread`. False, with errno the
// system's reason, where none could be started.
bool StartThread(std::thread& thread, std::function<void()> body);

// pthread_create, for a thread that needs attributes: 0, or the reason.
int CreateThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                 void* argument);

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
