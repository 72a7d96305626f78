#include "support/held_library_locks.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace tenvik::testing {

namespace {

// Starts `body` on `thread` and waits until it sits in system call
// `number` (a generous minute at most).
template <class Body>
void StartAndAwait(std::thread& thread, long number, Body body) {
  const auto tid = std::make_shared<std::atomic<pid_t>>(0);
  thread = std::thread([tid, body] {
    *tid = ::gettid();
    body();
  });
  for (int wait = 0; wait < 60000 && (*tid == 0 || !WaitsIn(*tid, number)); ++wait) {
    ::usleep(1000);
  }
}

}  // namespace

bool WaitsIn(pid_t tid, long number) {
  // Read with system calls and the stack alone: the caller may wait here
  // while a thread holds the allocator's lock.
  char path[64] = "/proc/self/task/";
  size_t at = std::strlen(path);
  char digits[16];
  size_t count = 0;
  for (pid_t left = tid; count == 0 || left != 0; left /= 10) digits[count++] = '0' + left % 10;
  while (count > 0) path[at++] = digits[--count];
  std::memcpy(path + at, "/syscall", sizeof "/syscall");
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32] = {};
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return false;
  long now = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) now = now * 10 + (*c - '0');
  return text[0] >= '0' && text[0] <= '9' && now == number;
}

TimeZoneLockHeld::TimeZoneLockHeld(const std::string& folder) : fifo_(folder + "/zone.fifo") {
  ::mkfifo(fifo_.c_str(), 0600);
  ::setenv("TZ", (":" + fifo_).c_str(), 1);
  StartAndAwait(holder_, SYS_openat, [] { ::tzset(); });
}

void TimeZoneLockHeld::Release() {
  if (!holder_.joinable()) return;
  // The holder's open goes through once a writer comes; it reads nothing.
  ::close(::open(fifo_.c_str(), O_WRONLY));
  holder_.join();
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  ::unlink(fifo_.c_str());
}

AllocatorLockHeld::AllocatorLockHeld() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizer's malloc_stats writes under locks of its own allocator,
  // which the test's own threads would then wait for.
  return;
#endif
  size_t taken = 0;
  for (size_t size = 8; size <= 1032; size += 16) {
    for (int i = 0; i < 8; ++i) taken_[taken++] = std::malloc(size);
  }
  if (::pipe(pipe_) != 0) return;
  // Full: the next write waits for a reader.
  ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  const char block[4096] = {};
  while (::write(pipe_[1], block, sizeof block) > 0) {
  }
  ::fcntl(pipe_[1], F_SETFL, 0);
  saved_stderr_ = ::dup(STDERR_FILENO);
  ::dup2(pipe_[1], STDERR_FILENO);
  StartAndAwait(holder_, SYS_write, [this] {
    ::malloc_stats();
    done_ = true;
  });
}

void AllocatorLockHeld::Release() {
  if (holder_.joinable()) {
    // Drained while the holder writes, until it is done: on this thread, as
    // a new one would need the allocator.
    ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    char block[4096];
    while (!done_) {
      if (::read(pipe_[0], block, sizeof block) <= 0) ::usleep(1000);
    }
    holder_.join();
  }
  if (saved_stderr_ >= 0) {
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
    saved_stderr_ = -1;
  }
  for (int& fd : pipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  for (void*& block : taken_) {
    std::free(block);
    block = nullptr;
  }
}

}  // namespace tenvik::testing
