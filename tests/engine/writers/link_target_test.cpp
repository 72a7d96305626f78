// Where a write through a chain of symbolic links lands.
#include "writers/link_target.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_status.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::TempDir;

// Each row gives a start path inside the temporary folder and what FollowLinks should give for it;
// target and exists are checked only when error is zero.
struct LinkCase {
  const char* name;
  const char* start;   // within the folder
  const char* target;  // "" when the chain cannot be followed
  bool exists;
  int error;  // when it cannot
};

TEST(FollowLinks, EndsWhereTheChainEnds) {
  TempDir dir;
  dir.Write("sub/file.txt", "x");
  namespace fs = std::filesystem;
  fs::create_symlink("sub/file.txt", dir.File("relative"));
  fs::create_symlink("file.txt", dir.File("sub/near"));
  // Two hops: chain leads to sub/near, and near's text "file.txt" is then read from sub, so the
  // chain ends at sub/file.txt.
  fs::create_symlink("sub/near", dir.File("chain"));  // relative to each link's own folder
  fs::create_symlink(dir.File("sub/file.txt"), dir.File("absolute"));
  fs::create_symlink("sub/new.txt", dir.File("dangling"));
  // loop1 and loop2 point at each other, so the chain has no end, and the case expects FollowLinks
  // to fail with ELOOP.
  fs::create_symlink("loop2", dir.File("loop1"));
  fs::create_symlink("loop1", dir.File("loop2"));
  const LinkCase cases[] = {
      {"a plain file", "sub/file.txt", "sub/file.txt", true, 0},
      {"a relative link", "relative", "sub/file.txt", true, 0},
      {"a chain of relative links", "chain", "sub/file.txt", true, 0},
      {"an absolute link", "absolute", "sub/file.txt", true, 0},
      {"a dangling link", "dangling", "sub/new.txt", false, 0},
      {"a missing file", "none.txt", "none.txt", false, 0},
      {"a loop", "loop1", "", false, ELOOP},
  };
  for (const LinkCase& c : cases) {
    std::string target;
    std::optional<platform::FileStatus> existing;
    // The call fills target with the path a write would reach, and fills existing with that file's
    // status when something is there.
    const bool followed = writers::FollowLinks(dir.File(c.start), target, existing);
    EXPECT_EQ(followed, c.error == 0) << c.name;
    if (!followed) {
      // errno is read straight after the failing call, before any other call can change it.
      EXPECT_EQ(errno, c.error) << c.name;
      continue;
    }
    // Both sides are normalized lexically, so paths that differ only by "." or ".." segments still
    // compare equal.
    EXPECT_EQ(fs::path(target).lexically_normal(), fs::path(dir.File(c.target)).lexically_normal())
        << c.name;
    EXPECT_EQ(existing.has_value(), c.exists) << c.name;
    if (existing) {
      EXPECT_TRUE(existing->IsRegular()) << c.name;
    }
  }
}

}  // namespace
}  // namespace tenvik
