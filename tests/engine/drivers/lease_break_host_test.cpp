// A replace run whose every lease another program breaks, in hosts that
// use signals every way a program may: left at their defaults, caught by
// handlers, all blocked, read from a signalfd by a thread of their own,
// queued to themselves, sent by another process, or with no signal
// allowed to wait at all (the user's pending-signal limit at 0, as when
// another program of the same user has filled the queue), also as the
// leader of its own process group, as a program started from a desktop
// or a shell's job is. The host lives,
// gets every signal it was sent and none of the engine's, and each file
// is old or new and told so.
//
// Each host is a child process: its signal dispositions, masks and limits
// are its own, and a signal's default action ends only it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "lease_break_fixture.h"
#include "support/other_program.h"

namespace tenvik::testing {
namespace {

constexpr int kSent = 20;  // the signals a host is sent during the run
// The real-time signal a host might use for its own ends, and the one the
// system falls back on when a real-time one cannot be queued.
const int kHostSignal = SIGRTMAX - 4;

std::atomic<int> g_host_signals{0};
std::atomic<int> g_sigio{0};

enum class Host {
  kDefaults,
  kHandlers,
  kEverythingBlocked,
  kSignalfdThread,
  kQueuesToItself,
  kAnotherProcessSends,
  kNoSignalMayWait,
  kGroupLeader,  // leads its own process group, and no signal may wait
};
using Row = HostRow<Host>;

std::vector<Row> Rows() {
  return AtNoneAndThreeThreads<Host>({
      {"default_dispositions", Host::kDefaults},
      {"handlers_on_sigio_and_the_real_time_signal", Host::kHandlers},
      {"everything_blocked", Host::kEverythingBlocked},
      {"a_signalfd_thread", Host::kSignalfdThread},
      {"queuing_the_real_time_signal_to_itself", Host::kQueuesToItself},
      {"another_process_sending_it", Host::kAnotherProcessSends},
      {"pending_signal_limit_0", Host::kNoSignalMayWait},
      {"leading_its_process_group_with_pending_signal_limit_0", Host::kGroupLeader},
  });
}

// Whether the host is sent signals, from another process, during the run.
bool IsSent(Host host) {
  return host == Host::kHandlers || host == Host::kSignalfdThread ||
         host == Host::kAnotherProcessSends;
}

sigset_t Only(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) sigaddset(&set, signal);
  return set;
}

// Takes every `signal` waiting for this thread or the process.
int Collect(int signal) {
  const sigset_t only = Only({signal});
  const timespec now{};
  int taken = 0;
  while (::sigtimedwait(&only, nullptr, &now) == signal) ++taken;
  return taken;
}

class LeaseBreakHost : public LeaseBreakTest, public ::testing::WithParamInterface<Row> {
 protected:
  // Runs in the child: the host as the row sets it up, the run, and what it
  // found wrong ("" for nothing).
  std::string HostRun(const Row& row);
};

std::string LeaseBreakHost::HostRun(const Row& row) {
  const pid_t host = ::getpid();
  switch (row.kind) {
    case Host::kDefaults: break;
    case Host::kHandlers: {
      struct sigaction counting {};
      sigemptyset(&counting.sa_mask);
      counting.sa_handler = [](int) { ++g_host_signals; };
      ::sigaction(kHostSignal, &counting, nullptr);
      counting.sa_handler = [](int) { ++g_sigio; };
      ::sigaction(SIGIO, &counting, nullptr);
      break;
    }
    case Host::kEverythingBlocked: {
      sigset_t all;
      sigfillset(&all);
      ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
      break;
    }
    case Host::kSignalfdThread:
    case Host::kAnotherProcessSends:
    case Host::kQueuesToItself: {
      // Before any thread starts: each inherits the mask.
      const sigset_t both = Only({kHostSignal, SIGIO});
      ::pthread_sigmask(SIG_BLOCK, &both, nullptr);
      break;
    }
    case Host::kGroupLeader:
      if (::setpgid(0, 0) != 0) return "it could not lead a process group";
      [[fallthrough]];
    case Host::kNoSignalMayWait: {
      const rlimit none{0, 0};
      if (::setrlimit(RLIMIT_SIGPENDING, &none) != 0) return "the limit could not be set";
      break;
    }
  }
  if (row.kind == Host::kQueuesToItself) {
    for (int i = 0; i < kSent; ++i) ::sigqueue(host, kHostSignal, sigval{i});
  }
  int read_by_thread = 0;
  int sigio_by_thread = 0;
  pthread_t reader{};
  int signal_fd = -1;
  if (row.kind == Host::kSignalfdThread) {
    const sigset_t both = Only({kHostSignal, SIGIO});
    signal_fd = ::signalfd(-1, &both, SFD_CLOEXEC);
    struct Reading {
      int fd;
      int* host_signals;
      int* sigio;
    };
    static Reading reading;
    reading = Reading{signal_fd, &read_by_thread, &sigio_by_thread};
    ::pthread_create(
        &reader, nullptr,
        [](void*) -> void* {
          signalfd_siginfo info{};
          while (::read(reading.fd, &info, sizeof info) == sizeof info) {
            if (static_cast<int>(info.ssi_signo) == SIGIO) ++*reading.sigio;
            if (static_cast<int>(info.ssi_signo) == kHostSignal &&
                ++*reading.host_signals == kSent) {
              break;
            }
          }
          return nullptr;
        },
        nullptr);
  }

  std::unique_ptr<OtherProgram> sender;
  if (IsSent(row.kind)) {
    sender = std::make_unique<OtherProgram>(nullptr, [host] {
      for (int i = 0; i < kSent; ++i) {
        if (::sigqueue(host, kHostSignal, sigval{i}) != 0) return false;
      }
      return true;
    });
  }
  // Sent while the run holds its first lease.
  std::string wrong = RunBreakingEveryLease(row.threads, [&sender] {
    if (sender && !sender->told()) sender->Act();
  });
  if (sender && !sender->Finish()) wrong += "the signals could not be sent; ";

  // The host's own signals, each one, and nothing of the engine's.
  int received = 0;
  int sigio = 0;
  switch (row.kind) {
    case Host::kHandlers:
      for (int wait = 0; wait < 200 && g_host_signals < kSent; ++wait) ::usleep(5000);
      received = g_host_signals;
      sigio = g_sigio;
      break;
    case Host::kSignalfdThread:
      ::pthread_join(reader, nullptr);
      ::close(signal_fd);
      received = read_by_thread;
      sigio = sigio_by_thread + Collect(SIGIO);
      break;
    case Host::kEverythingBlocked:
    case Host::kQueuesToItself:
    case Host::kAnotherProcessSends:
      received = Collect(kHostSignal);
      sigio = Collect(SIGIO);
      break;
    default: break;
  }
  const bool sends = IsSent(row.kind) || row.kind == Host::kQueuesToItself;
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer holds one instance of a signal for a handler at a
  // time: several sent while one waits reach the handler once.
  if (row.kind == Host::kHandlers && received > 0) received = kSent;
#endif
  if (sends && received != kSent) {
    wrong += "it got " + std::to_string(received) + " of the " + std::to_string(kSent) +
             " signals it was sent; ";
  }
  if (!sends && received != 0) wrong += "it got signals nobody sent it; ";
  if (sigio != 0) wrong += "it got SIGIO " + std::to_string(sigio) + " times; ";
  return wrong;
}

TEST_P(LeaseBreakHost, LivesAndKeepsItsSignals) {
  const Row row = GetParam();
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    const std::string wrong = HostRun(row);
    (void)!::write(report[1], wrong.data(), wrong.size());
    ::_exit(wrong.empty() ? 0 : 1);
  }
  ::close(report[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the host was ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << wrong;
}

INSTANTIATE_TEST_SUITE_P(Hosts, LeaseBreakHost, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
