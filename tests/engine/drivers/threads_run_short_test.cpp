// Where threads run short (the user's process limit, a cgroup's pids.max,
// systemd's TasksMax), the system refuses a thread the engine starts: a
// worker of the folder walk or of the search ahead, a batch's committer or
// flusher, the thread a lease taken on the first thread names. Every run
// goes on in line or with the threads it has, and ends as it ends with
// every thread it asks for: the same answers, the same files, Undo the
// same, and no "Runtime error". (Refused, such a start ended the host: a
// queued flush ran on a frame already left, a walk's started workers were
// left joinable.) Without the kept thread no lease is taken on the first
// thread, and the writer proves each file instead.
//
// Each series runs in a child process, its calls from that process's first
// thread, so a process ended by a signal is a finding, not the end of the
// tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/thread_start.h"
#include "support/process_tree.h"
#include "support/thread_checker.h"
#include "support/thread_limits.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

constexpr int kFiles = 6;
constexpr int kLinked = 4;  // a second name elsewhere: rewritten in place
constexpr int kUnmatched = 5;
constexpr int kThreadCounts[] = {0, 3, 7};

std::string Name(int i) {
  return "tree/" + std::string(1, static_cast<char>('a' + i % 3)) + "/sub" + std::to_string(i) +
         "/f" + std::to_string(i) + ".txt";
}
std::string Before(int i) {
  return "file " + std::to_string(i) + (i == kUnmatched ? " haystack\n" : " needle\n");
}

class ThreadsRunShort : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    for (int i = 0; i < kFiles; ++i) temp_.Write(Name(i), Before(i));
    std::filesystem::create_directories(temp_.File("elsewhere"));
    std::filesystem::create_hard_link(temp_.File(Name(kLinked)), temp_.File("elsewhere/f"));
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
    SetFind("needle");
  }

  // What a series of runs with `threads` workers and flushers answered
  // and left: the folder walk, a find, a replace (a file in place among
  // them) and its Undo, from the files as SetUp made them.
  std::string Series(int threads);
  // The series once more: noted under `who` where it tells other than
  // `reference`.
  void SeriesAgainTells(const std::string& who, int threads, const std::string& reference);
  std::string Contents() const;
};

// A row's label's end: the threads its series asks for.
std::string AtThreads(int threads) { return "_at_" + std::to_string(threads) + "_threads"; }

std::string ThreadsRunShort::Contents() const {
  std::string contents;
  for (int i = 0; i < kFiles; ++i) contents += ReadFile(temp_.File(Name(i)));
  return contents;
}

std::string ThreadsRunShort::Series(int threads) {
  // In place: the second name stays.
  for (int i = 0; i < kFiles; ++i) std::ofstream(temp_.File(Name(i)), std::ios::trunc) << Before(i);
  const WorkerThreads workers(threads);
  const writers::ScopedFlushThreads flushes(threads);
  uint8_t columns[TV_COLUMN_COUNT] = {};
  columns[TV_COL_SIZE] = columns[TV_COL_MODIFIED] = 1;
  const std::string spec = "1" + temp_.File("tree") + "/*.txt";
  const size_t records_before = ErrorLogText().size();
  std::string told;
  api::Clear(TV_SCAN_LIST);
  told += "listed " + std::to_string(api::FindFiles(TV_SCAN_LIST, spec.c_str(), columns, ""));
  api::SetState(TV_SCAN_LIST, -1, 1);
  told += ", found " + std::to_string(api::FindBlock(1, 0, 0, "", 0, 0));
  told += ", replaced " +
          std::to_string(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0)) + ":\n";
  told += Contents();
  told += "undone " + std::to_string(UndoEverything()) + ":\n";
  told += Contents();
  if (ErrorLogText().find("Runtime error", records_before) != std::string::npos) {
    told += "a run failed unexplained\n";
  }
  return told;
}

void ThreadsRunShort::SeriesAgainTells(const std::string& who, int threads,
                                       const std::string& reference) {
  const std::string told = Series(threads);
  if (told != reference) Note(who, "told\n" + told + "instead of\n" + reference);
}

// Refused by the seam: only the nth start, or every start from the nth
// on, each n in turn until a series asks fewer.
struct RefusalRow {
  std::string label;
  int threads;
  bool every_one_after;
  friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.label; }
};

std::vector<RefusalRow> RefusalRows() {
  std::vector<RefusalRow> rows;
  for (const int threads : kThreadCounts) {
    rows.push_back({"only_the_nth_start" + AtThreads(threads), threads, false});
    rows.push_back({"every_start_from_the_nth" + AtThreads(threads), threads, true});
  }
  return rows;
}

class ThreadStartsRefused : public ThreadsRunShort,
                            public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(ThreadStartsRefused, EveryRunEndsWithItsTrueAnswer) {
  TENVIK_SKIP_UNDER_THREAD_CHECKER();  // each row forks from a process whose runs started threads
  const RefusalRow row = GetParam();
  const std::string found = RunProcessTree([&] {
    int starts = 0;
    std::string reference;
    {
      const platform::RefusedThreadStarts counting(INT_MAX);
      reference = Series(row.threads);
      starts = counting.asked();
    }
    if (row.threads > 0 && starts <= row.threads) {
      Note("the series", "started only " + std::to_string(starts) + " threads");
    }
    for (int nth = 1; nth <= starts + 1; ++nth) {
      const std::string who = "with start " + std::to_string(nth) + " refused";
      AwaitEnd(Fork([&] {
                 const platform::RefusedThreadStarts refused(nth,
                                                             row.every_one_after ? INT_MAX : 1);
                 SeriesAgainTells(who, row.threads, reference);
               }),
               who);
    }
  });
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Table, ThreadStartsRefused, ::testing::ValuesIn(RefusalRows()),
                         [](const auto& info) { return info.param.label; });

// The system's own limits: from no thread more to eight more.
enum class Limit { kProcessesOfAPlainUser, kPidsCgroup };
struct LimitRow {
  std::string label;
  Limit limit;
  int threads;
  friend void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.label; }
};

std::vector<LimitRow> LimitRows() {
  std::vector<LimitRow> rows;
  for (const int threads : kThreadCounts) {
    rows.push_back({"RLIMIT_NPROC_of_a_plain_user" + AtThreads(threads),
                    Limit::kProcessesOfAPlainUser, threads});
    rows.push_back({"pids_max_of_a_cgroup" + AtThreads(threads), Limit::kPidsCgroup, threads});
  }
  return rows;
}

class UnderThreadLimits : public ThreadsRunShort, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(UnderThreadLimits, EveryRunEndsWithItsTrueAnswer) {
  TENVIK_SKIP_UNDER_THREAD_CHECKER();  // each row forks from a process whose runs started threads
  const LimitRow row = GetParam();
  const std::string found = RunProcessTree([&] {
    std::string why;
    const std::unique_ptr<ThreadLimit> limit = row.limit == Limit::kProcessesOfAPlainUser
                                                   ? AsAPlainUser(temp_.path(), why)
                                                   : InAPidsCgroup(why);
    if (!limit) {
      Note("skipped", why);
      ::_exit(77);
    }
    const std::string reference = Series(row.threads);
    for (int more = 0; more <= 8; ++more) {
      const std::string who = std::to_string(more) + " threads more allowed";
      AwaitEnd(Fork([&] {
                 if (const std::string wrong = limit->Allow(more); !wrong.empty()) {
                   return Note(who, wrong);
                 }
                 SeriesAgainTells(who, row.threads, reference);
               }),
               who);
      // A cgroup's limit binds this process too, which forks the next.
      if (const std::string wrong = limit->Lift(); !wrong.empty()) Note("the tree", wrong);
    }
  });
  if (found.rfind("skipped", 0) == 0) GTEST_SKIP() << found;
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Table, UnderThreadLimits, ::testing::ValuesIn(LimitRows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
