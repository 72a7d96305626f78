#pragma once
// Replace runs whose every lease another program breaks: four files, the
// last with a second hard link, so that it is rewritten in place under a
// write lease and the others are renamed over under a read lease.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "driver_fixture.h"

namespace tenvik::testing {

class LeaseBreakTest : public DriverTest {
 public:
  // The run's call: ReplaceBlock with "pin".
  static int32_t Replace();

 protected:
  static constexpr int kFiles = 4;
  static constexpr int kInPlace = 3;  // a second hard link: rewritten in place

  void SetUp() override;
  std::string Path(int i) const;

  // Replaces "needle" by "pin" in every file (each made to hold "needle"
  // first, in place), with `threads` worker and flush threads, while
  // another program opens each file as soon as the run holds its lease: to
  // write, which breaks a read lease, and to read, which breaks the write
  // lease of the file rewritten in place; each waits until the lease goes.
  // `at_lease` runs on the thread that took each lease, right after, before
  // that program acts. `call` makes the call (Replace, unless a test makes
  // it its own way) and answers its answer. Answers what went wrong ("" for
  // nothing): a lease never taken (unless `leases_needed_` is false), the
  // run failed, a file torn or told wrong.
  std::string RunBreakingEveryLease(int threads, const std::function<void()>& at_lease = {},
                                    const std::function<int32_t()>& call = Replace);

  // False where a host may leave the run no lease to take: each file is
  // then proved instead, and must still come out right.
  bool leases_needed_ = true;
};

// One row of a table of hosts of kind `Kind`, each run at 0 and at 3
// worker threads.
template <class Kind>
struct HostRow {
  std::string label;
  Kind kind;
  int threads;
  friend void PrintTo(const HostRow& row, std::ostream* os) { *os << row.label; }
};

// Each (label, kind) at 0 and at 3 threads, labelled "<label>_<n>_threads".
template <class Kind>
std::vector<HostRow<Kind>> AtNoneAndThreeThreads(
    std::initializer_list<std::pair<const char*, Kind>> kinds) {
  std::vector<HostRow<Kind>> rows;
  for (const auto& [label, kind] : kinds) {
    for (const int threads : {0, 3}) {
      rows.push_back(
          {std::string(label) + "_" + std::to_string(threads) + "_threads", kind, threads});
    }
  }
  return rows;
}

}  // namespace tenvik::testing
