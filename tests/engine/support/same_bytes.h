#pragma once
// Two contents compared as a test reports them: equal, or their lengths
// and the first byte where they differ, with a few bytes around it. A
// large content never goes through a line diff, which for megabytes takes
// minutes and gigabytes before it says anything.
#include <gtest/gtest.h>

#include <string_view>

namespace tenvik::testing {

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

}  // namespace tenvik::testing
