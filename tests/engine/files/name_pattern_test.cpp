// File name patterns: "*" any run, "?" one byte, no case; the dot rules.
#include "files/name_pattern.h"

#include <gtest/gtest.h>

namespace tenvik {
namespace {

struct NameCase {
  const char* pattern;
  const char* name;
  bool matches;
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.pattern << (c.matches ? " matches " : " misses ") << c.name;
}

class NamePatterns : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamePatterns, MatchOrMiss) {
  EXPECT_EQ(MatchesNamePattern(GetParam().pattern, GetParam().name), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamePatterns,
    ::testing::Values(NameCase{"*.txt", "a.TXT", true}, NameCase{"*.txt", "a.txt.bak", false},
                      NameCase{"?.txt", "ab.txt", false}, NameCase{"*.*", "noext", true},
                      // A pattern ending in ".*" also names the name without a dot.
                      NameCase{"README.*", "README", true}, NameCase{"readme.*", "README.md", true},
                      NameCase{"README.*", "README_old", false},
                      NameCase{"READ*.*", "READTHIS", true}, NameCase{"a.b.*", "ab", false},
                      // "*." names the names without a dot (and, literally, one ending in ".").
                      NameCase{"*.", "Makefile", true}, NameCase{"*.", "page.htm", false},
                      NameCase{"*.", "odd.", true}, NameCase{"Make*.", "Makefile", true},
                      NameCase{"Make*.", "Makefile.am", false}, NameCase{"?.", "a", true},
                      NameCase{".", "a", false}));

}  // namespace
}  // namespace tenvik
