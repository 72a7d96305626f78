// Hosts that do with process groups what programs do while a run holds its
// leases and another program breaks each one: make a group or a session
// from another thread, have their parent make them a group (as a job
// control shell does), make a group and leave a child in it, live on as a
// daemon after their parent, hand a thread's number to a child by _Fork.
// No process of any group may receive SIGIO (its default action ends the
// process), and every file is old or new and told so.
//
// Each row is a tree of child processes, and every one of them must end by
// itself. Rows that need a number handed out again run in a pid namespace
// of their own (root only), where the next number can be chosen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "lease_break_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/lying_gettid.h"
#include "support/process_tree.h"
#include "support/temp_dir.h"
#include "support/thread_checker.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

// The numbers of this process's threads.
std::set<pid_t> Threads() {
  std::set<pid_t> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    threads.insert(std::stoi(entry.path().filename().string()));
  }
  return threads;
}

// Called on the thread that took a lease: true once, for the first lease
// the process's first thread holds, the moment the host acts in these rows
// (the owner of a lease another thread takes never had the process's own
// number to lose).
bool FirstLeaseOnTheFirstThread(std::atomic<bool>& seen) {
  return ::gettid() == ::getpid() && !seen.exchange(true);
}

enum class Shape {
  kLeader,
  kNonLeader,
  kSetsidFromAnotherThread,
  kSetpgidFromAnotherThread,
  kParentMakesItLeadAGroup,
  kGroupMadeAndLeftWithAChildInIt,
  kDaemonAfterItsParentExited,
  kForkedFromAnotherThread,
};
using Row = HostRow<Shape>;

// The shapes that need a number handed out again.
bool InItsOwnPidNamespace(Shape shape) {
  return shape == Shape::kDaemonAfterItsParentExited || shape == Shape::kForkedFromAnotherThread;
}

std::vector<Row> Rows() {
  return AtNoneAndThreeThreads<Shape>({
      {"group_leader", Shape::kLeader},
      {"not_a_group_leader", Shape::kNonLeader},
      {"setsid_from_another_thread_mid_lease", Shape::kSetsidFromAnotherThread},
      {"setpgid_from_another_thread_mid_lease", Shape::kSetpgidFromAnotherThread},
      {"its_parent_makes_it_lead_a_group_mid_lease", Shape::kParentMakesItLeadAGroup},
      {"group_made_and_left_with_a_child_in_it", Shape::kGroupMadeAndLeftWithAChildInIt},
      {"daemon_after_its_parent_exited_with_the_number_handed_on",
       Shape::kDaemonAfterItsParentExited},
      {"forked_by_Fork_from_another_thread_with_the_number_handed_on",
       Shape::kForkedFromAnotherThread},
  });
}

class LeaseBreakOwner : public LeaseBreakTest {
 protected:
  void Shaped(const Row& row);
  void GroupMadeFromAnotherThread(const Row& row);
  void ParentMakesItLeadAGroup(const Row& row);
  void GroupMadeAndLeft(const Row& row);
  void DaemonAfterItsParentExited(const Row& row);
  void ForkedFromAnotherThread(const Row& row);
};

void LeaseBreakOwner::Shaped(const Row& row) {
  switch (row.kind) {
    case Shape::kLeader:
      return AwaitEnd(Fork([&] {
                        if (::setpgid(0, 0) != 0) return Note("the host", "it leads no group");
                        Note("the host", RunBreakingEveryLease(row.threads));
                      }),
                      "the host");
    case Shape::kNonLeader:
      return AwaitEnd(Fork([&] { Note("the host", RunBreakingEveryLease(row.threads)); }),
                      "the host");
    case Shape::kSetsidFromAnotherThread:
    case Shape::kSetpgidFromAnotherThread: return GroupMadeFromAnotherThread(row);
    case Shape::kParentMakesItLeadAGroup: return ParentMakesItLeadAGroup(row);
    case Shape::kGroupMadeAndLeftWithAChildInIt: return GroupMadeAndLeft(row);
    case Shape::kDaemonAfterItsParentExited: return DaemonAfterItsParentExited(row);
    case Shape::kForkedFromAnotherThread: return ForkedFromAnotherThread(row);
  }
}

// The host, in its parent's group, makes a group or a session under its own
// number from another of its threads while its first thread holds a lease.
void LeaseBreakOwner::GroupMadeFromAnotherThread(const Row& row) {
  AwaitEnd(Fork([&] {
             std::atomic<bool> seen{false};
             int made = 0;
             Note("the host", RunBreakingEveryLease(row.threads, [&] {
                    if (!FirstLeaseOnTheFirstThread(seen)) return;
                    std::thread([&] {
                      made = row.kind == Shape::kSetsidFromAnotherThread ? ::setsid()
                                                                         : ::setpgid(0, 0);
                    }).join();
                  }));
             if (!seen) Note("the host", "its first thread took no lease");
             if (made < 0 || ::getpgid(0) != ::getpid()) Note("the host", "it leads no group");
           }),
           "the host");
}

// The host's parent makes it lead a group of its own while it holds a lease.
void LeaseBreakOwner::ParentMakesItLeadAGroup(const Row& row) {
  Channel asks;
  Channel answers;
  const pid_t host = Fork([&] {
    std::atomic<bool> seen{false};
    Note("the host", RunBreakingEveryLease(row.threads, [&] {
           if (!FirstLeaseOnTheFirstThread(seen)) return;
           asks.Send(::getpid());
           if (answers.Receive() != 0)
             Note("the host", "its parent could not make it lead a group");
         }));
    if (!seen) Note("the host", "its first thread took no lease");
  });
  asks.OnlyReceive();
  if (const pid_t asking = asks.Receive(); asking == host) {
    answers.Send(::setpgid(host, host) == 0 ? 0 : errno);
  }
  AwaitEnd(host, "the host");
}

// The host uses the engine, makes a group under its number, forks a child
// into it and goes back to its earlier group; the child stays in the group.
void LeaseBreakOwner::GroupMadeAndLeft(const Row& row) {
  AwaitEnd(Fork([&] {
             Note("the host", RunBreakingEveryLease(row.threads));
             const pid_t earlier = ::getpgid(0);
             Channel end;
             if (::setpgid(0, 0) != 0) return Note("the host", "it could not make a group");
             const pid_t member = Fork([&] { end.Receive(); });
             if (::setpgid(0, earlier) != 0) return Note("the host", "it could not go back");
             Note("the host", RunBreakingEveryLease(row.threads));
             end.Send(0);
             AwaitEnd(member, "the child in the group the host made and left");
           }),
           "the host");
}

// A parent that leads a group uses the engine from its first thread and
// forks a daemon, which makes a session; once the parent is gone, every
// number its process had given out goes to a process that leads a group,
// and then the daemon uses the engine from its first thread.
void LeaseBreakOwner::DaemonAfterItsParentExited(const Row& row) {
  Channel told;
  Channel go;
  const pid_t parent = Fork([&] {
    if (::setpgid(0, 0) != 0) return Note("the parent", "it leads no group");
    std::atomic<bool> seen{false};
    Note("the parent",
         RunBreakingEveryLease(row.threads, [&seen] { FirstLeaseOnTheFirstThread(seen); }));
    if (!seen) Note("the parent", "its first thread took no lease");
    told.Send(Fork([&] {
      if (::setsid() < 0) return Note("the daemon", "it could not make a session");
      if (go.Receive() == 0) Note("the daemon", RunBreakingEveryLease(row.threads));
    }));
  });
  told.OnlyReceive();
  const pid_t daemon = told.Receive();
  AwaitEnd(parent, "the parent");  // the daemon is this process's child from here on

  // Every number the parent's process gave out (its threads' and its
  // children's), each free again, unless a process of another branch took
  // it meanwhile.
  Channel end;
  std::vector<pid_t> leaders;
  for (pid_t number = parent + 1; number < daemon; ++number) {
    if (const pid_t leader = GroupLeaderWithNumber(number, end); leader > 0) {
      leaders.push_back(leader);
    }
  }
  go.Send(0);
  AwaitEnd(daemon, "the daemon");
  for (size_t i = 0; i < leaders.size(); ++i) end.Send(0);
  for (const pid_t leader : leaders) {
    AwaitEnd(leader, "the group leader given the number " + std::to_string(leader));
  }
}

// A thread of the host other than its first uses the engine and forks a
// child with _Fork (no fork handlers run); once the host is gone, the
// thread's number goes to a process that leads a group, and then the child
// uses the engine from its only thread.
void LeaseBreakOwner::ForkedFromAnotherThread(const Row& row) {
  Channel told;
  Channel go;
  const pid_t host = Fork([&] {
    std::thread([&] {
      Note("the host", RunBreakingEveryLease(row.threads));
      const pid_t number = ::gettid();
      const pid_t child = ::_Fork();
      if (child == 0) {
        if (go.Receive() == 0) Note("the host's child", RunBreakingEveryLease(row.threads));
        ::_exit(0);
      }
      told.Send(number);
      told.Send(child);
    }).join();
  });
  told.OnlyReceive();
  const pid_t number = told.Receive();
  const pid_t child = told.Receive();
  AwaitEnd(host, "the host");  // the child is this process's child from here on

  Channel end;
  const pid_t leader = GroupLeaderWithNumber(number, end);
  go.Send(0);
  AwaitEnd(child, "the host's child");
  end.Send(0);
  AwaitEnd(leader, "the group leader given the thread's number");
}

class LeaseBreakOwnerHosts : public LeaseBreakOwner, public ::testing::WithParamInterface<Row> {};

TEST_P(LeaseBreakOwnerHosts, SignalNoProcessAndTellEveryFileRight) {
  const Row row = GetParam();
  // The daemon is forked from a host whose kept thread lives.
  if (row.kind == Shape::kDaemonAfterItsParentExited) {
    TENVIK_SKIP_UNDER_THREAD_CHECKER();
  }
  const std::string found = RunProcessTree([&] { Shaped(row); }, InItsOwnPidNamespace(row.kind));
  if (found.rfind("skipped", 0) == 0) GTEST_SKIP() << found;
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LeaseBreakOwnerHosts, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

// A host that leads its group (started from a shell or a desktop) and uses
// the engine from its first thread has no thread more than before once it
// ends the engine, or once no lease has needed the kept thread for a
// second: a single-threaded one may then make a user namespace. Between
// calls before that, the thread is kept: a call does not start one again.
struct ThreadsRow {
  const char* label;
  bool ends_the_engine;
  friend void PrintTo(const ThreadsRow& row, std::ostream* os) { *os << row.label; }
};

class LeaseOwnerThreadLife : public LeaseBreakOwner,
                             public ::testing::WithParamInterface<ThreadsRow> {};

TEST_P(LeaseOwnerThreadLife, LeavesNoThreadBehind) {
  const ThreadsRow row = GetParam();
  const std::string found = RunProcessTree([&] {
    AwaitEnd(Fork([&] {
               if (::setpgid(0, 0) != 0) return Note("the host", "it leads no group");
               // A sanitizer's runtime starts a thread of its own with the
               // process's first one.
               std::thread([] {}).join();
               const std::set<pid_t> before = Threads();
               Note("the host", RunBreakingEveryLease(0));
               const std::set<pid_t> kept = Threads();
               Note("the host", RunBreakingEveryLease(0));
               if (Threads() != kept) Note("the host", "the second call started a thread again");
               if (row.ends_the_engine) {
                 if (api::Terminate() != 1) Note("the host", "Terminate failed");
               } else {
                 for (int wait = 0; wait < 1000 && Threads() != before; ++wait) ::usleep(10000);
               }
               for (const pid_t thread : Threads()) {
                 if (before.count(thread) == 0) {
                   Note("the host", "thread " + std::to_string(thread) + " was left running");
                 }
               }
               if (before.size() == 1 && ::unshare(CLONE_NEWUSER) != 0) {
                 Note("the host",
                      std::string("unshare(CLONE_NEWUSER) failed: ") + std::strerror(errno));
               }
             }),
             "the host");
  });
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Hosts, LeaseOwnerThreadLife,
                         ::testing::Values(ThreadsRow{"after_Terminate", true},
                                           ThreadsRow{"a_second_after_its_last_lease", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// A host that forks between calls while its kept thread lives (within a
// second of a lease on its first thread): the child finds that thread in
// its memory, not in its process, perhaps with its lock held. A child that
// ends the engine at once, and one that first replaces with every lease
// broken, start and end a kept thread of their own, never joining or
// naming their parent's: each ends, its files right.
TEST_F(LeaseBreakOwner, AChildForkedBetweenCallsKeepsAThreadOfItsOwn) {
  TENVIK_SKIP_UNDER_THREAD_CHECKER();  // the child starts a thread where its parent's kept one stood
  const std::string found = RunProcessTree([&] {
    std::thread([] {}).join();  // a sanitizer's own thread, started first
    const std::set<pid_t> before = Threads();
    for (const bool replaces_first : {false, true}) {
      const std::string who =
          replaces_first ? "the child that replaces first" : "the child that ends the engine";
      // The kept thread ends a second after its last lease: a loaded
      // machine may need another call to fork while it lives.
      std::set<pid_t> at_fork;
      for (int call = 0; call < 10 && at_fork.size() <= before.size(); ++call) {
        Note("the host", RunBreakingEveryLease(0));
        at_fork = Threads();
      }
      if (at_fork.size() <= before.size()) return Note("the host", "kept no thread to fork with");
      AwaitEndWithin(Fork([&] {
                       const std::set<pid_t> forked = Threads();
                       if (replaces_first) {
                         Note(who, RunBreakingEveryLease(0));
                         if (Threads().size() <= forked.size()) {
                           Note(who, "named no thread of its own for its leases");
                         }
                       }
                       if (api::Terminate() != 1) Note(who, "Terminate failed");
                       if (Threads() != forked) Note(who, "a thread of its own was left running");
                     }),
                     who, 60);
    }
    Note("the host", RunBreakingEveryLease(0));
  });
  EXPECT_EQ(found, "");
}

// A host whose gettid lies (a seccomp filter that answers 0, or a
// supervisor that answers a number of its own) replaces while every lease
// it takes is broken. The number named as a lease's owner is proved a
// living thread of this process that is not its first; gettid's answer is
// none here, so no lease is taken and each file is proved instead. Before,
// an answer of 0 cleared the owner and the system named the host, and the
// process's own number or its parent's named their groups: each got SIGIO.
enum class Lie { kZero, kItsOwnNumber, kItsParentsNumber };
using LieRow = HostRow<Lie>;

class LyingHosts : public LeaseBreakOwner, public ::testing::WithParamInterface<LieRow> {};

TEST_P(LyingHosts, AreNeverSignalledAndTellEveryFileRight) {
  const LieRow row = GetParam();
  leases_needed_ = false;
  const std::string found = RunProcessTree([&] {
    // The host's parent leads a group too: a signal to it ends it.
    if (::setpgid(0, 0) != 0) return Note("the host's parent", "it leads no group");
    AwaitEnd(Fork([&] {
               if (::setpgid(0, 0) != 0) return Note("the host", "it leads no group");
               const pid_t answer = row.kind == Lie::kZero           ? 0
                                    : row.kind == Lie::kItsOwnNumber ? ::getpid()
                                                                     : ::getppid();
               const LyingGettid lie(answer);
               if (!lie.failure().empty()) return Note("the host", lie.failure());
               if (::gettid() != answer) return Note("the host", "gettid does not lie");
               Note("the host", RunBreakingEveryLease(row.threads));
             }),
             "the host");
  });
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Hosts, LyingHosts,
                         ::testing::ValuesIn(AtNoneAndThreeThreads<Lie>({
                             {"gettid_answers_0", Lie::kZero},
                             {"gettid_answers_the_process_number", Lie::kItsOwnNumber},
                             {"gettid_answers_the_parents_number", Lie::kItsParentsNumber},
                         })),
                         [](const auto& info) { return info.param.label; });

// A host that is process 1 of its pid namespace (a container's main
// process) and makes a child into a new pid namespace between calls, while
// its kept thread lives: the child is process 1 too, and finds that thread
// in its memory, not in its process. It is told from its parent by the fork
// itself: it never joins or names its parent's thread (a join of it ended
// the child by SIGSEGV), and starts and ends a thread of its own.
enum class IntoANewPidNamespace { kByClone, kByUnshareAndFork };
struct NewNamespaceShape {
  IntoANewPidNamespace how;
  bool replaces_first;
};
using NewNamespaceRow = HostRow<NewNamespaceShape>;

class ChildOfProcess1 : public LeaseBreakOwner,
                        public ::testing::WithParamInterface<NewNamespaceRow> {
 protected:
  // Makes a child into a new pid namespace that runs `body`, then ends.
  static pid_t ChildInANewPidNamespace(IntoANewPidNamespace how,
                                       const std::function<void()>& body) {
    if (how == IntoANewPidNamespace::kByUnshareAndFork) {
      // The host's later children go where they went before: the new
      // namespace takes none once its first process is gone.
      const int earlier = ::open("/proc/self/ns/pid_for_children", O_RDONLY | O_CLOEXEC);
      if (earlier < 0 || ::unshare(CLONE_NEWPID) != 0) return -1;
      const pid_t child = Fork(body);
      if (::setns(earlier, CLONE_NEWPID) != 0) Note("the host", "it could not go back");
      ::close(earlier);
      return child;
    }
    constexpr size_t kStack = 1 << 20;
    static std::vector<char> stack(kStack);
    const auto run = [](void* made_body) -> int {
      (*static_cast<const std::function<void()>*>(made_body))();
      ::_exit(0);
    };
    std::fflush(nullptr);
    return ::clone(run, stack.data() + kStack, CLONE_NEWPID | SIGCHLD,
                   const_cast<std::function<void()>*>(&body));
  }
};

TEST_P(ChildOfProcess1, IntoANewPidNamespaceKeepsAThreadOfItsOwn) {
  TENVIK_SKIP_UNDER_THREAD_CHECKER();  // the child starts a thread where its parent's kept one stood
  const NewNamespaceRow row = GetParam();
  const std::string found = RunProcessTree(
      [&] {
        if (::getpid() != 1) return Note("the host", "is not process 1 of its pid namespace");
        std::thread([] {}).join();  // a sanitizer's own thread, started first
        const std::set<pid_t> before = Threads();
        // The kept thread ends a second after its last lease: a loaded
        // machine may need another call to fork while it lives.
        std::set<pid_t> at_fork;
        for (int call = 0; call < 10 && at_fork.size() <= before.size(); ++call) {
          Note("the host", RunBreakingEveryLease(0));
          at_fork = Threads();
        }
        if (at_fork.size() <= before.size()) return Note("the host", "kept no thread to fork with");
        const std::string who = "the child, process 1 of a new pid namespace";
        const std::function<void()> child = [&] {
          if (::getpid() != 1) return Note(who, "is not process 1");
          // Its children's numbers in /proc read as they are here.
          if (::unshare(CLONE_NEWNS) != 0 ||
              ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount("proc", "/proc", "proc", 0, nullptr) != 0) {
            return Note(who, "no /proc of its own");
          }
          const std::set<pid_t> forked = Threads();
          if (row.kind.replaces_first) Note(who, RunBreakingEveryLease(row.threads));
          if (api::Terminate() != 1) Note(who, "Terminate failed");
          if (Threads() != forked) Note(who, "a thread of its own was left running");
        };
        AwaitEndWithin(ChildInANewPidNamespace(row.kind.how, child), who, 60);
        Note("the host", RunBreakingEveryLease(row.threads));
      },
      true);
  if (found.rfind("skipped", 0) == 0) GTEST_SKIP() << found;
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ChildOfProcess1,
    ::testing::ValuesIn(AtNoneAndThreeThreads<NewNamespaceShape>({
        {"by_clone_ends_the_engine", {IntoANewPidNamespace::kByClone, false}},
        {"by_clone_replaces_then_ends_the_engine", {IntoANewPidNamespace::kByClone, true}},
        {"by_unshare_and_fork_ends_the_engine", {IntoANewPidNamespace::kByUnshareAndFork, false}},
        {"by_unshare_and_fork_replaces_then_ends_the_engine",
         {IntoANewPidNamespace::kByUnshareAndFork, true}},
    })),
    [](const auto& info) { return info.param.label; });

// A host that forks from a callback while its first thread holds a lease,
// and whose child goes back into the call (which api.h tells hosts not to
// do): the child finds its parent's kept thread in its memory, not in its
// process. Once the host is gone, the kept thread's number goes to a
// process that leads a group; then the child goes on with the call, whose
// every later lease another program breaks. The child never names, stops
// or joins its parent's thread: it starts its own, no process gets SIGIO,
// its call ends, and every file is old or new.
TEST_F(LeaseBreakOwner, AChildThatGoesOnWithTheCallNamesAThreadOfItsOwn) {
  const std::string found = RunProcessTree(
      [&] {
        Channel told;
        Channel go;
        const pid_t host = Fork([&] {
          const std::set<pid_t> before = Threads();
          using Call = FailingFileOps::Call;
          using When = FailingFileOps::When;
          FailingFileOps ops;
          ops.At(Call::SetLease, When::kAfter, Path(0), [&] {
            pid_t kept = 0;
            for (const pid_t thread : Threads()) {
              if (before.count(thread) == 0) kept = thread;
            }
            const pid_t child = ::fork();
            if (child == 0) {
              if (go.Receive() != 0) ::_exit(0);
              return;  // on with the call
            }
            told.Send(kept);
            told.Send(child);
            ::_exit(0);  // the host ends mid-call, its kept thread with it
          });
          // Another program's open, at each later lease: a break.
          for (int i = 1; i < kFiles; ++i) {
            const std::string path = Path(i);
            const int access = i == kInPlace ? O_RDONLY : O_WRONLY;
            ops.At(Call::SetLease, When::kAfter, path, [path, access] {
              const int fd = ::open(path.c_str(), access | O_NONBLOCK);
              if (fd >= 0) ::close(fd);
            });
          }
          int32_t answer = 0;
          {
            const WorkerThreads workers(0);
            const writers::ScopedFlushThreads flushes(0);
            const platform::ScopedFileOps installed(ops);
            answer = Replace();
          }
          // The child alone comes here.
          if (answer < 0) Note("the child", "its call failed");
          for (int i = 0; i < kFiles; ++i) {
            const std::string now = ReadFile(Path(i));
            const std::string file = "file " + std::to_string(i);
            if (now != file + " needle\n" && now != file + " pin\n") {
              Note("the child", Path(i) + " is torn");
            }
          }
        });
        told.OnlyReceive();
        const pid_t kept = told.Receive();
        const pid_t child = told.Receive();
        AwaitEnd(host, "the host");  // the child is this process's child from here on
        if (kept <= 0) return Note("the host", "kept no thread for its lease");
        Channel end;
        // The number comes free a moment after the host is reaped.
        pid_t leader = -1;
        for (int wait = 0; wait < 500 && leader < 0; ++wait) {
          leader = GroupLeaderWithNumber(kept, end);
          if (leader < 0) ::usleep(10000);
        }
        go.Send(0);
        AwaitEndWithin(child, "the child that went on with the call", 60);
        end.Send(0);
        AwaitEnd(leader, "the group leader given the kept thread's number");
      },
      true);
  if (found.rfind("skipped", 0) == 0) GTEST_SKIP() << found;
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace tenvik::testing
