// The folder and name of a path, one meaning for every caller: a bare name
// has no folder, and joining the two parts gives the path back.
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace tenvik::platform {
namespace {

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
  const char* to_open;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAndJoinAgain) {
  const PathCase& c = GetParam();
  EXPECT_EQ(FolderOf(c.path), c.folder);
  EXPECT_EQ(NameOf(c.path), c.name);
  EXPECT_EQ(FolderToOpen(c.path), c.to_open);
  EXPECT_EQ(JoinPath(FolderOf(c.path), NameOf(c.path)), c.path);
}

INSTANTIATE_TEST_SUITE_P(Table, PathParts,
                         ::testing::Values(PathCase{"/a/b.txt", "/a", "b.txt", "/a"},
                                           PathCase{"/b.txt", "/", "b.txt", "/"},
                                           PathCase{"b.txt", "", "b.txt", "."},
                                           PathCase{"a/b", "a", "b", "a"},
                                           PathCase{"a\\b", "", "a\\b", "."}));

}  // namespace
}  // namespace tenvik::platform
