// The folder and name of a path, one meaning for every caller: a bare name
// has no folder, and joining the two parts gives the path back.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tenvik::platform {
namespace {

struct PathCase {
  const char* label;
  const char* path;
  const char* folder;
  const char* name;
  const char* to_open;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAndJoinAgain) {
  const PathCase& c = GetParam();
  EXPECT_EQ(FolderOf(c.path), c.folder);
  EXPECT_EQ(NameOf(c.path), c.name);
  EXPECT_EQ(FolderToOpen(c.path), c.to_open);
  EXPECT_EQ(JoinPath(FolderOf(c.path), NameOf(c.path)), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathParts,
    ::testing::Values(PathCase{"InAFolder", "/a/b.txt", "/a", "b.txt", "/a"},
                      PathCase{"InTheRoot", "/b.txt", "/", "b.txt", "/"},
                      PathCase{"BareName", "b.txt", "", "b.txt", "."},
                      PathCase{"InARelativeFolder", "a/b", "a", "b", "a"},
                      PathCase{"BackslashInAName", "a\\b", "", "a\\b", "."}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::platform
