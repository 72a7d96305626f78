// A file rewritten in place where no /proc is mounted (a mount namespace
// without it, as some containers have): the file is opened again by its
// path, proved to be the same file, and rewritten as ever; where its path
// names another file by then, it is left unchanged with the true reason.
// Each case runs in a child process with a mount namespace of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr int kCannotHideProc = 77;

class WithoutProc : public testing::RewriteTest {
 protected:
  // Runs `check` in a child whose /proc is an empty folder; its answer, or
  // kCannotHideProc where no mount namespace could be made.
  static int InChildWithoutProc(const std::function<bool()>& check) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || fs::exists("/proc/self")) {
        ::_exit(kCannotHideProc);
      }
      ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(WithoutProc, AFileRewrittenInPlaceIsOpenedByItsPath) {
  const std::string path = Load("work/file.txt", "one needle\ntwo needle\n");
  fs::create_hard_link(path, temp_.File("work/second_name"));
  MatchEvery("needle");
  const int answer = InChildWithoutProc([&] {
    return writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0) == 2 &&
           ReadFile(path) == "one pin\ntwo pin\n" && ErrorRecordCount() == 0;
  });
  if (answer == kCannotHideProc) GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(answer, 0) << ErrorLogText();
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("work/second_name")), "one pin\ntwo pin\n"));
}

TEST_F(WithoutProc, AnotherFileAtItsPathIsToldAsSuch) {
  const std::string path = Load("work/file.txt", "one needle\ntwo needle\n");
  fs::create_hard_link(path, temp_.File("work/second_name"));
  MatchEvery("needle");
  const int answer = InChildWithoutProc([&] {
    FailingFileOps ops;
    // Saved over by another program once checked, before it is opened again.
    ops.At(Call::Open, When::kAfter, path, [&] {
      fs::rename(path, temp_.File("work/moved"));
      std::FILE* saved = std::fopen(path.c_str(), "w");
      std::fputs("theirs\n", saved);
      std::fclose(saved);
    });
    platform::ScopedFileOps installed(ops);
    return writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0) == -1;
  });
  if (answer == kCannotHideProc) GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "theirs\n"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("work/second_name")), "one needle\ntwo needle\n"));
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read (another file has taken "
                                       "its place); it was left unchanged"),
            std::string::npos)
      << ErrorLogText();
}

}  // namespace
}  // namespace tenvik
