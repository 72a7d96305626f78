// Thread counts set by hand through the environment: only a whole number
// counts; anything else leaves the built-in count in force.
#include "platform/worker_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tenvik::platform {
namespace {

constexpr const char* kName = "TENVIK_TEST_COUNT";

struct CountCase {
  const char* name;
  const char* given;  // null: unset
  std::optional<unsigned long> count;
};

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

}  // namespace
}  // namespace tenvik::platform
