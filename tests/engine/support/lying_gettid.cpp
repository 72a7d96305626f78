/*
 * Makes gettid lie for a test by installing a seccomp filter on the constructing thread. With an
 * answer of 0 the filter returns the value itself. With any other answer the filter hands each
 * gettid call to a user-notification listener. A thread started before the filter reads that
 * listener and replies with the chosen number. The constructor publishes the listener through
 * listener_, and the destructor stops that thread through ending_.
 */
#include "support/lying_gettid.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace tenvik::testing {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#endif

// Installs a filter whose action on gettid is `action`; answers the
// listener's descriptor, 0, or -1 (errno set).
int Install(unsigned action, unsigned flags) {
  // Traced: a call from another architecture jumps nowhere and is allowed; a native gettid falls
  // through to `action`; any other native call skips one instruction to the final allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_gettid, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, action),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  // Seven instructions; the count has to match the array, or the kernel reads a truncated or
  // overlong program.
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without no_new_privs, a process lacking CAP_SYS_ADMIN may not install a filter.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  // With SECCOMP_FILTER_FLAG_NEW_LISTENER the call returns the listener's descriptor; without it,
  // 0 on success.
  return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program));
}

}  // namespace

LyingGettid::LyingGettid(pid_t answer) {
  if (answer == 0) {
    // SECCOMP_RET_ERRNO with error 0 makes gettid return 0 without any thread answering.
    if (Install(SECCOMP_RET_ERRNO | 0, 0) != 0) {
      failure_ = std::string("no filter: ") + std::strerror(errno);
    }
    return;
  }
  // Started before the filter: the filter applies to the threads started
  // after it, not to this one.
  answering_ = std::thread([this, answer] { Answer(answer); });
  const int listener = Install(SECCOMP_RET_USER_NOTIF, SECCOMP_FILTER_FLAG_NEW_LISTENER);
  if (listener < 0) failure_ = std::string("no filter: ") + std::strerror(errno);
  // -2 marks failure, so Answer stops spinning (it waits only while listener_ is -1) and returns.
  listener_ = listener < 0 ? -2 : listener;
}

LyingGettid::~LyingGettid() {
  // The answering thread checks ending_ between polls, so the join waits at most about one 50 ms
  // poll.
  ending_ = true;
  if (answering_.joinable()) answering_.join();
}

void LyingGettid::Answer(pid_t answer) {
  while (listener_ == -1) ::usleep(1000);
  const int listener = listener_;
  if (listener < 0) return;
  while (!ending_) {
    pollfd ready{listener, POLLIN, 0};
    // The short timeout lets the loop notice ending_; a timeout or error just loops again.
    if (::poll(&ready, 1, 50) <= 0) continue;
    seccomp_notif asked{};
    // A failed receive, such as for a caller that went away, is skipped.
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &asked) != 0) continue;
    seccomp_notif_resp told{};
    // The id ties the reply to the caller; val becomes gettid's return value, with error 0.
    told.id = asked.id;
    told.val = answer;
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &told);
  }
  ::close(listener);
}

}  // namespace tenvik::testing
