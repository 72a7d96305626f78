// Thread counts set by hand through the environment: only a whole number
// counts; anything else leaves the built-in count in force.
#include "platform/worker_threads.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "support/worker_threads_env.h"

namespace tenvik::platform {
namespace {

constexpr const char* kName = "TENVIK_TEST_COUNT";

struct CountCase {
  const char* name;
  const char* given;  // null: unset
  std::optional<unsigned long> count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountFromEnvironmentTest : public ::testing::TestWithParam<CountCase> {
 protected:
  void TearDown() override { unsetenv(kName); }
};

TEST_P(CountFromEnvironmentTest, AnswersOnlyAWholeNumber) {
  const CountCase& c = GetParam();
  if (c.given != nullptr) {
    setenv(kName, c.given, 1);
  } else {
    unsetenv(kName);
  }
  EXPECT_EQ(CountFromEnvironment(kName), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CountFromEnvironmentTest,
    ::testing::Values(CountCase{"Unset", nullptr, std::nullopt},
                      CountCase{"Empty", "", std::nullopt},
                      CountCase{"Zero", "0", 0UL},
                      CountCase{"Three", "3", 3UL},
                      CountCase{"TrailingLetters", "3x", std::nullopt},
                      CountCase{"Word", "abc", std::nullopt}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The processors the thread may run on count, not all the machine has: on
// one, no worker would have a processor of its own.
TEST(WorkerThreadsTest, CountOnlyTheProcessorsTheThreadMayRunOn) {
  const tenvik::testing::WorkerThreads machine_count(std::nullopt);
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  for (int allowed = 1; allowed <= 2; ++allowed) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = first, given = 0; cpu < CPU_SETSIZE && given < allowed; ++cpu) {
      if (CPU_ISSET(cpu, &before)) {
        CPU_SET(cpu, &set);
        ++given;
      }
    }
    if (CPU_COUNT(&set) < allowed) break;  // a machine with one processor
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(WorkerThreads(), static_cast<size_t>(allowed - 1)) << allowed << " processors";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
}  // namespace tenvik::platform
