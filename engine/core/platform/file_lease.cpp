#include "platform/file_lease.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/file_ops.h"

namespace tenvik::platform {

namespace {

// A read that another program is about to finish is waited for: about
// 0.1 s in all, in growing steps.
constexpr int kAttempts = 10;

sigset_t OnlyTheLeaseSignal() {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, LeaseBreakSignal());
  return only;
}

// A break is never signalled to the process as a whole, only to the thread
// that holds the lease. Should one ever be, a handler that does nothing
// stands in for the signal's default action, which ends the process; a
// handler the host installed stays as it is.
void QuietStraySignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(LeaseBreakSignal(), nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    quiet.sa_flags = SA_RESTART;
    sigemptyset(&quiet.sa_mask);
    ::sigaction(LeaseBreakSignal(), &quiet, nullptr);
  });
}

}  // namespace

// A real-time signal, far from the low ones that libraries take for
// themselves; whatever its number, it never leaves the holding thread.
int LeaseBreakSignal() { return SIGRTMAX - 4; }

FileLease::Taken FileLease::Take(int fd, Kind kind) {
  Release();
  QuietStraySignals();
  const sigset_t only = OnlyTheLeaseSignal();
  sigset_t previous;
  if (::pthread_sigmask(SIG_BLOCK, &only, &previous) != 0) return Taken::kNotHere;
  signal_blocked_ = true;
  was_blocked_ = sigismember(&previous, LeaseBreakSignal()) == 1;
  // Both are set again before every lease: giving one up clears them.
  const struct f_owner_ex owner {
    F_OWNER_TID, static_cast<pid_t>(::gettid())
  };
  if (::fcntl(fd, F_SETOWN_EX, &owner) != 0 || ::fcntl(fd, F_SETSIG, LeaseBreakSignal()) != 0) {
    Release();
    return Taken::kNotHere;
  }
  const int type = kind == Kind::kRead ? F_RDLCK : F_WRLCK;
  for (int attempt = 1;; ++attempt) {
    if (Ops().SetLease(fd, type) == 0) {
      fd_ = fd;
      type_ = type;
      taken_at_ = std::chrono::steady_clock::now();
      return Taken::kHeld;
    }
    if (errno != EAGAIN || attempt == kAttempts) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
  }
  const int error = errno;
  Release();
  errno = error;
  return error == EAGAIN ? Taken::kOpenElsewhere : Taken::kNotHere;
}

bool FileLease::Unbroken() const { return held() && Ops().GetLease(fd_) == type_; }

bool FileLease::KeptOthersOut() const {
  if (Unbroken()) return true;
  if (!held()) return false;
  // A program that asked waits for the break time, counted from its asking,
  // which came after the lease was taken. The setting is read only for a
  // lease broken meanwhile (reading it for every lease costs a file open).
  const std::chrono::steady_clock::duration held_for = std::chrono::steady_clock::now() - taken_at_;
  return held_for < std::chrono::seconds(Ops().LeaseBreakSeconds());
}

void FileLease::Release() {
  const int saved = errno;
  if (fd_ >= 0) Ops().SetLease(fd_, F_UNLCK);
  fd_ = -1;
  if (signal_blocked_) {
    // No break can be signalled once the lease is given up: what was sent
    // meanwhile is taken off the queue here, so it never reaches the host.
    const sigset_t only = OnlyTheLeaseSignal();
    const struct timespec now {};
    while (::sigtimedwait(&only, nullptr, &now) > 0) {
    }
    if (!was_blocked_) ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    signal_blocked_ = false;
  }
  errno = saved;
}

}  // namespace tenvik::platform
