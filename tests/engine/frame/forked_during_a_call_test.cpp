// A host that forks while a call runs (from a callback, the review prompt,
// or another of its threads, into its own pid namespace or a new one): the
// child finds that call running in its memory, and every lock, the engine's
// and the C library's, as the fork left it, perhaps held by a thread the
// child does not have. Its calls are refused, each at once, without
// waiting for any such lock. (Waited for ever: the error log's lock, held
// at the fork by another thread writing the record of its own refused
// call; the time zone's lock, held by a host thread formatting a local
// time; the allocator's, in a child of _Fork or clone.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/held_library_locks.h"
#include "support/process_tree.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

// A child gets this long to answer a call (it takes microseconds).
constexpr int kAnswerSeconds = 20;

class ForkedDuringACall : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    AddFile("a.txt", "a needle");
    SetFind("needle");
  }

  // Forks; the child calls GetFilename and ends: 0 where it was refused.
  static pid_t ChildCalling() {
    return Fork([] {
      char name[64];
      ::_exit(api::GetFilename(TV_SCAN_LIST, 0, name, sizeof name) == -1 ? 0 : 1);
    });
  }
};

// True once thread `tid` of this process waits in an openat.
bool WaitsInOpen(pid_t tid) { return WaitsIn(tid, SYS_openat); }

TEST_F(ForkedDuringACall, ItsCallIsRefusedAtOnceWhileAnotherThreadHeldTheErrorLog) {
  // A record written to a pipe nobody reads waits in its open, the log's
  // lock held, until the test reads it.
  const std::string fifo = temp_.File("errors.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(api::SetErrorFile(fifo.c_str()), 1);
  const std::string found = RunProcessTree([&] {
    bool forked = false;
    host().inside_callback = [&] {
      if (std::exchange(forked, true)) return;
      std::atomic<pid_t> refused_tid{0};
      std::thread refused([&] {
        refused_tid = ::gettid();
        if (api::GetCount(TV_SCAN_LIST, -1) != -1) Note("the other thread", "was let in");
      });
      while (refused_tid == 0 || !WaitsInOpen(refused_tid)) ::usleep(1000);
      AwaitEndWithin(ChildCalling(), "the child forked meanwhile", kAnswerSeconds);
      // The other thread's record goes through once the pipe is read.
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      refused.join();
      std::string record;
      char buffer[512];
      for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) record.append(buffer, n);
      ::close(reader);
      if (record.find("GetCount was called while FindBlock was running; it was refused") ==
          std::string::npos) {
        Note("the other thread", "left the record \"" + record + "\"");
      }
    };
    if (api::FindBlock(1, 0, 0, "", 0, 0) != 1) Note("the host", "its run failed");
    if (!forked) Note("the host", "no callback came");
  });
  ASSERT_EQ(api::SetErrorFile(error_file_.c_str()), 1);
  EXPECT_EQ(found, "");
}

TEST_F(ForkedDuringACall, ItsCallIsRefusedWithARecordSayingSo) {
  const std::string found = RunProcessTree([&] {
    bool forked = false;
    host().inside_callback = [&] {
      if (!std::exchange(forked, true)) {
        AwaitEndWithin(ChildCalling(), "the child forked meanwhile", kAnswerSeconds);
      }
    };
    if (api::FindBlock(1, 0, 0, "", 0, 0) != 1) Note("the host", "its run failed");
  });
  EXPECT_EQ(found, "");
  EXPECT_NE(ErrorLogText().find("  message  : GetFilename was called in a process forked while "
                                "FindBlock was running; it was refused\r\n"),
            std::string::npos)
      << ErrorLogText();
}

// When the host forks.
enum class Moment {
  kFromACallback,
  kFromAnotherHostThread,  // while the call waits in a callback
  kFromTheReviewPrompt,    // cbPrompt2, where the viewer's calls are let in
  // Once the run has ended, while another thread's refused call writes
  // its record (the error file a pipe nobody reads yet).
  kWhileAnotherThreadsRefusalWrites,
};
// How the child is made.
enum class Made {
  kFork,
  kUnderscoreFork,  // _Fork: no fork handler runs
  // clone of a process: no fork handler runs, and the child, which the C
  // library still takes for multi-threaded, locks its allocator.
  kClone,
  kCloneIntoANewPidNamespace,  // clone(CLONE_NEWPID): process 1 there
  kUnshareAndForkIntoANewPidNamespace,
};
// What a host thread holds at the fork.
enum class Held { kNothing, kTimeZoneLock, kAllocatorLock };

struct ForkShape {
  const char* label;
  Moment moment;
  Made made;
  Held held;
};

struct ForkRow {
  std::string label;
  ForkShape shape;
  int threads;
  friend void PrintTo(const ForkRow& row, std::ostream* os) { *os << row.label; }
};

std::vector<ForkRow> ForkRows() {
  const ForkShape shapes[] = {
      {"from_a_callback_a_host_thread_holding_the_time_zone_lock", Moment::kFromACallback,
       Made::kFork, Held::kTimeZoneLock},
      {"from_another_host_thread_one_holding_the_time_zone_lock", Moment::kFromAnotherHostThread,
       Made::kFork, Held::kTimeZoneLock},
      {"by_clone_from_a_callback_a_host_thread_holding_the_allocator_lock", Moment::kFromACallback,
       Made::kClone, Held::kAllocatorLock},
      {"by_Fork_from_another_host_thread_one_holding_the_time_zone_lock",
       Moment::kFromAnotherHostThread, Made::kUnderscoreFork, Held::kTimeZoneLock},
      {"from_the_review_prompt", Moment::kFromTheReviewPrompt, Made::kFork, Held::kNothing},
      {"from_the_review_prompt_a_host_thread_holding_the_time_zone_lock",
       Moment::kFromTheReviewPrompt, Made::kFork, Held::kTimeZoneLock},
      {"by_process_1_into_a_new_pid_namespace_by_clone_the_time_zone_lock_held",
       Moment::kFromACallback, Made::kCloneIntoANewPidNamespace, Held::kTimeZoneLock},
      {"by_process_1_into_a_new_pid_namespace_by_unshare_and_fork_the_time_zone_lock_held",
       Moment::kFromACallback, Made::kUnshareAndForkIntoANewPidNamespace, Held::kTimeZoneLock},
      {"by_process_1_into_a_new_pid_namespace_from_the_review_prompt", Moment::kFromTheReviewPrompt,
       Made::kCloneIntoANewPidNamespace, Held::kNothing},
      {"after_the_run_while_another_threads_refusal_writes_its_record",
       Moment::kWhileAnotherThreadsRefusalWrites, Made::kFork, Held::kNothing},
  };
  std::vector<ForkRow> rows;
  for (const ForkShape& shape : shapes) {
    for (const int threads : {0, 3}) {
      rows.push_back(
          {std::string(shape.label) + "_" + std::to_string(threads) + "_threads", shape, threads});
    }
  }
  return rows;
}

bool IntoANewPidNamespace(Made made) {
  return made == Made::kCloneIntoANewPidNamespace ||
         made == Made::kUnshareAndForkIntoANewPidNamespace;
}

// How the child ends: 0 when every call it made was refused.
constexpr int kAllRefused = 0;
constexpr int kLetIn = 1;
constexpr int kNotProcess1 = 2;

// Makes a child as `made` says, which ends with what `body` answers. A
// child made by _Fork or clone runs no fork handler: `body` allocates
// nothing before the engine's call.
pid_t MakeChild(Made made, const std::function<int()>& body) {
  constexpr size_t kStack = 1 << 20;
  switch (made) {
    case Made::kFork:
    case Made::kUnshareAndForkIntoANewPidNamespace: {
      if (made == Made::kUnshareAndForkIntoANewPidNamespace && ::unshare(CLONE_NEWPID) != 0) {
        return -1;
      }
      const pid_t child = ::fork();
      if (child == 0) ::_exit(body());
      return child;
    }
    case Made::kUnderscoreFork: {
      const pid_t child = ::_Fork();
      if (child == 0) ::_exit(body());
      return child;
    }
    case Made::kClone:
    case Made::kCloneIntoANewPidNamespace: {
      static void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      const auto run = [](void* made_body) -> int {
        ::_exit((*static_cast<const std::function<int()>*>(made_body))());
      };
      const int flags = made == Made::kClone ? SIGCHLD : CLONE_NEWPID | SIGCHLD;
      return ::clone(run, static_cast<char*>(stack) + kStack, flags,
                     const_cast<std::function<int()>*>(&body));
    }
  }
  return -1;
}

class ForkedChildren : public ForkedDuringACall, public ::testing::WithParamInterface<ForkRow> {
 protected:
  void SetUp() override {
    ForkedDuringACall::SetUp();
    AddFile("b.txt", "b needle");
  }

  // The child's calls: the review's viewer's too where it was forked from
  // the prompt. kAllRefused where each was.
  int ChildCalls(bool as_the_viewer) const {
    if (IntoANewPidNamespace(GetParam().shape.made) && ::getpid() != 1) return kNotProcess1;
    char name[64];
    bool let_in = api::GetFilename(TV_SCAN_LIST, 0, name, sizeof name) != -1;
    let_in |= api::GetCount(TV_SCAN_LIST, -1) != -1;
    if (as_the_viewer) {
      let_in |= api::GetCount(TV_MATCH_LIST, -1) != -1;
      let_in |= api::get_view_line_count() != -1;
      let_in |= api::save_occurrences(kept_.c_str(), "\r\n") != -1;
    }
    return let_in ? kLetIn : kAllRefused;
  }

  // Makes the child, a host thread holding what the row says, and waits for
  // its end (a hung one is killed); notes how it ended once nothing is
  // held (a note allocates).
  void ForkAndAwait(bool as_the_viewer) {
    const ForkRow& row = GetParam();
    const std::function<int()> body = [this, as_the_viewer] { return ChildCalls(as_the_viewer); };
    int end = kNeverThere;
    {
      std::optional<TimeZoneLockHeld> zone;
      std::optional<AllocatorLockHeld> allocator;
      if (row.shape.held == Held::kTimeZoneLock) zone.emplace(temp_.path().string());
      if (row.shape.held == Held::kAllocatorLock) allocator.emplace();
      if (row.shape.moment == Moment::kFromAnotherHostThread) {
        std::thread([&] {
          end = EndWithin(MakeChild(row.shape.made, body), kAnswerSeconds);
        }).join();
      } else {
        end = EndWithin(MakeChild(row.shape.made, body), kAnswerSeconds);
      }
    }
    NoteEnd(end, "the child (exit 1: a call let in; 2: not process 1 of its own)", kAnswerSeconds);
  }

  // The host: one run, forking once as the row says.
  void Host() {
    const ForkRow& row = GetParam();
    if (IntoANewPidNamespace(row.shape.made) && ::getpid() != 1) {
      return Note("the host", "is not process 1 of its pid namespace");
    }
    if (row.shape.moment == Moment::kWhileAnotherThreadsRefusalWrites) {
      return ForkWhileAnotherThreadsRefusalWrites();
    }
    bool forked = false;
    const auto fork_once = [&](bool as_the_viewer) {
      if (!std::exchange(forked, true)) ForkAndAwait(as_the_viewer);
    };
    const bool reviews = row.shape.moment == Moment::kFromTheReviewPrompt;
    if (reviews) {
      host().while_reviewing = [&](const std::string&) { fork_once(true); };
    } else {
      host().inside_callback = [&] { fork_once(false); };
    }
    const WorkerThreads workers(row.threads);
    if (api::FindBlock(1, 0, 0, "", reviews ? 1 : 0, 0) < 1) Note("the host", "its run failed");
    if (!forked) Note("the host", "it never forked");
  }

  // Another thread's call, refused during the run, waits in the open of
  // the error file (a pipe) with the log's lock held; the run ends; then
  // the host forks.
  void ForkWhileAnotherThreadsRefusalWrites() {
    const std::string fifo = temp_.File("errors.fifo");
    if (::mkfifo(fifo.c_str(), 0600) != 0 || api::SetErrorFile(fifo.c_str()) != 1) {
      return Note("the host", "no pipe for an error file");
    }
    std::thread refused;
    host().inside_callback = [&] {
      if (refused.joinable()) return;
      std::atomic<pid_t> refused_tid{0};
      refused = std::thread([&] {
        refused_tid = ::gettid();
        if (api::GetCount(TV_SCAN_LIST, -1) != -1) Note("the other thread", "was let in");
      });
      while (refused_tid == 0 || !WaitsInOpen(refused_tid)) ::usleep(1000);
    };
    {
      const WorkerThreads workers(GetParam().threads);
      if (api::FindBlock(1, 0, 0, "", 0, 0) < 1) Note("the host", "its run failed");
    }
    host().inside_callback = nullptr;
    if (!refused.joinable()) return Note("the host", "no callback came");
    ForkAndAwait(false);
    const int reader = ::open(fifo.c_str(), O_RDONLY);
    refused.join();
    ::close(reader);
  }

  std::string kept_ = temp_.File("kept.txt");
};

TEST_P(ForkedChildren, HaveEveryCallRefusedAtOnce) {
  const ForkRow& row = GetParam();
#if defined(__SANITIZE_THREAD__)
  // A bare clone runs no fork handler of ThreadSanitizer's: the child goes
  // on with a copy of its parent's checker state. Made from these places,
  // the copy still has the checker's ignores on, and the checker ends the
  // child at its exit with code 66 ("main thread finished with ignores
  // enabled") before its own answer is seen.
  if (row.shape.made == Made::kClone ||
      (row.shape.made == Made::kCloneIntoANewPidNamespace &&
       row.shape.moment == Moment::kFromTheReviewPrompt)) {
    GTEST_SKIP() << "ThreadSanitizer cannot follow a child made by a bare clone from here";
  }
#endif
  const std::string found = RunProcessTree([&] { Host(); }, IntoANewPidNamespace(row.shape.made));
  if (found.rfind("skipped", 0) == 0) GTEST_SKIP() << found;
  EXPECT_EQ(found, "");
  EXPECT_FALSE(std::filesystem::exists(kept_)) << "the child saved the matches";
  // Where the error file was free at the fork, the child's refusal is
  // recorded, the forked process named.
  if (row.shape.moment != Moment::kWhileAnotherThreadsRefusalWrites) {
    EXPECT_NE(ErrorLogText().find("  message  : GetFilename was called in a process forked while "
                                  "FindBlock was running; it was refused\r\n"),
              std::string::npos)
        << ErrorLogText();
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ForkedChildren, ::testing::ValuesIn(ForkRows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
