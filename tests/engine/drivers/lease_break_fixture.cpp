/*
 * Fills a temp directory with four files holding "needle", gives one a second hard link, and sets
 * an undo file. It then runs a replace to "pin" while another program opens each file right after
 * the engine takes its lease. A file-ops layer is installed for the run. Its hook after each
 * SetLease calls `at_lease`, then that file's breaker. Afterwards every file must read its old or
 * its new text, and must be listed as replaced exactly when it reads new. Faults are collected
 * into one string.
 */
#include "lease_break_fixture.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "api/exports.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/other_program.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {

namespace {

std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }
std::string Before(int i) { return "file " + std::to_string(i) + " needle\n"; }
std::string After(int i) { return "file " + std::to_string(i) + " pin\n"; }

}  // namespace

void LeaseBreakTest::SetUp() {
  DriverTest::SetUp();
  for (int i = 0; i < kFiles; ++i) AddFile("data/" + Name(i), Before(i));
  // The second name keeps the engine from renaming over file kInPlace, so that file is rewritten
  // in place.
  std::filesystem::create_hard_link(Path(kInPlace), temp_.File("data/second_name"));
  SetFind("needle");
  ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
}

std::string LeaseBreakTest::Path(int i) const { return temp_.File("data/" + Name(i)); }

int32_t LeaseBreakTest::Replace() {
  return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
}

std::string LeaseBreakTest::RunBreakingEveryLease(int threads,
                                                  const std::function<void()>& at_lease,
                                                  const std::function<int32_t()>& call) {
  // In place: the second name stays.
  for (int i = 0; i < kFiles; ++i) std::ofstream(Path(i), std::ios::trunc) << Before(i);
  using Call = FailingFileOps::Call;
  std::vector<std::unique_ptr<OtherProgram>> breakers;
  FailingFileOps ops;
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = Path(i);
    // A write open breaks a read lease; a read-only open is enough to break the write lease held
    // on the in-place file.
    const int flags = i == kInPlace ? O_RDONLY : O_WRONLY;
    breakers.push_back(std::make_unique<OtherProgram>(nullptr, [path, flags] {
      const int fd = ::open(path.c_str(), flags);
      return fd >= 0 && ::close(fd) == 0;
    }));
    OtherProgram* breaker = breakers.back().get();
    // The raw breaker pointer stays valid because `breakers` outlives the run; the hook fires on
    // the thread that set the lease.
    ops.At(Call::SetLease, FailingFileOps::When::kAfter, path, [&at_lease, breaker] {
      if (at_lease) at_lease();
      breaker->Act();
    });
  }
  int32_t answer = 0;
  {
    // The scope tears down threads and the installed ops before any breaker is finished or any
    // file is read.
    WorkerThreads workers(threads);
    writers::ScopedFlushThreads flushes(threads);
    platform::ScopedFileOps installed(ops);
    answer = call();
  }
  std::string wrong;
  for (auto& breaker : breakers) {
    // A breaker never told means no SetLease hook fired for its file.
    if (leases_needed_ && !breaker->told()) wrong += "a lease was never taken; ";
    breaker->Finish();
  }
  if (answer < 0) wrong += "the run failed; ";

  // Every file old or new, and told so.
  const auto replaced = ListOf(TV_RESULT_LIST);
  for (int i = 0; i < kFiles; ++i) {
    const std::string now = ReadFile(Path(i));
    const bool told_replaced =
        std::any_of(replaced.begin(), replaced.end(),
                    [&](const auto& entry) { return entry.first == Name(i); });
    if (now != Before(i) && now != After(i)) wrong += Name(i) + " is torn; ";
    // E.g. f2.txt reading "file 2 pin\n" but absent from TV_RESULT_LIST adds "f2.txt is told
    // wrong; ".
    if ((now == After(i)) != told_replaced) wrong += Name(i) + " is told wrong; ";
  }
  return wrong;
}

}  // namespace tenvik::testing
