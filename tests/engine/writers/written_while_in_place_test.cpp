// Another program writes a file while the writer rewrites it in place (a
// file with a second hard link), where no lease keeps it out or the lease
// was taken away before the end: the file is proved after the flush to
// hold exactly what was written, and what it holds otherwise stays as it
// is. The file is told as failed, never as replaced, and the record says
// where its earlier content is kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "support/team_share.h"
#include "writers/match_writers.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kRead = "one needle\ntwo needle\n";
constexpr const char* kWritten = "one pin\ntwo pin\n";
constexpr const char* kTheirs = "theirs\n";

enum class Lease { kNone, kTakenAway };
enum class Write { kAppended, kCut };

struct Row {
  std::string label;
  Lease lease;
  Write write;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

class WrittenWhileInPlace : public testing::RewriteTest, public ::testing::WithParamInterface<Row> {
 protected:
  std::string Kept() const {
    for (const std::string& name : Names(undo_folder_)) {
      if (name.starts_with("tenvik_copy_")) return undo_folder_ + "/" + name;
    }
    return "";
  }
};

TEST_P(WrittenWhileInPlace, StaysAsItIsAndIsToldAsFailed) {
  const Row& row = GetParam();
  const std::string path = Load("work/file.txt", kRead);
  fs::create_hard_link(path, temp_.File("work/other.txt"));
  MatchEvery("needle");
  int32_t answer = 0;
  {
    FailingFileOps ops;
    if (row.lease == Lease::kNone) {
      ops.NoLeases();
    } else {
      // Taken away once the file was checked under it: as the first block is written.
      ops.At(Call::Write, When::kBefore, path, [&] { ops.BreakLeases(); });
    }
    // Written, not yet flushed.
    ops.At(Call::Fsync, When::kBefore, path, [&] {
      if (row.write == Write::kAppended) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_EQ(::write(fd, kTheirs, 7), 7);
        ::close(fd);
      } else {
        ASSERT_EQ(::truncate(path.c_str(), 4), 0);
      }
    });
    platform::ScopedFileOps installed(ops);
    answer = writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0);
  }
  EXPECT_EQ(answer, -1);
  const std::string theirs =
      row.write == Write::kAppended ? std::string(kWritten) + kTheirs : std::string(kWritten, 4);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), theirs));
  const std::string kept = Kept();
  ASSERT_FALSE(kept.empty()) << "the earlier content was not kept";
  EXPECT_TRUE(testing::SameBytes(ReadFile(kept), kRead));
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path + " was written to by another program while it was rewritten in place"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("its earlier content is kept in " + kept), std::string::npos) << log;
  EXPECT_FALSE(TemporaryLeft(undo_folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenWhileInPlace,
    ::testing::Values(Row{"appended_with_no_lease", Lease::kNone, Write::kAppended},
                      Row{"cut_with_no_lease", Lease::kNone, Write::kCut},
                      Row{"appended_once_the_lease_was_taken_away", Lease::kTakenAway,
                          Write::kAppended},
                      Row{"cut_once_the_lease_was_taken_away", Lease::kTakenAway, Write::kCut}),
    [](const auto& info) { return info.param.label; });

// Nobody else writes it: the proof holds, with or without a lease, and
// the file is replaced as ever.
TEST_F(WrittenWhileInPlace, AFileNobodyElseWritesIsReplaced) {
  for (const bool leases : {true, false}) {
    const std::string path = Load("work/file.txt", kRead);
    const std::string other = temp_.File("work/other.txt");
    fs::remove(other);
    fs::create_hard_link(path, other);
    MatchEvery("needle");
    FailingFileOps ops;
    if (!leases) ops.NoLeases();
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0), 2);
    EXPECT_TRUE(testing::SameBytes(ReadFile(other), kWritten));
    EXPECT_EQ(Kept(), "");
  }
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// As a plain user in a folder shared with a team: the file belongs to
// another user and is writable by the group, so it is rewritten in place
// (its owner could not be given back), and the system grants no lease to
// whoever does not own it. Another program of the team appends to it while
// it is written: its line is in the file afterwards, after the earlier
// content, and the file is told as failed. Run in a child process that
// becomes the plain user; skipped where the tests do not run as root.
TEST_F(WrittenWhileInPlace, AsAPlainUserAppendsOfTheTeamAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  std::string content;
  for (int n = 0; n < 20'000; ++n) content += "a needle in the shared file\n";
  const std::string path = Load("shared/file.txt", content);
  MatchEvery("needle");
  ASSERT_TRUE(testing::ShareWithTheTeam(temp_.path(), path));
  const int exited = testing::AsAPlainUserOfTheTeam([&] {
    FailingFileOps ops;
    ops.At(Call::Write, When::kAfter, path, [&] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      if (fd < 0 || ::write(fd, kTheirs, 7) != 7) ::_exit(3);
      ::close(fd);
    });
    platform::ScopedFileOps installed(ops);
    return writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0) == -1 ? 0 : 1;
  });
  ASSERT_EQ(exited, 0) << "told replaced, or the user could not be taken on: " << ErrorLogText();
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), content + kTheirs)) << "its line is lost";
  EXPECT_EQ(Status(path).owner, 0u);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path + " was written to by another program while it was rewritten in place"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("and its new content in "), std::string::npos) << log;
}

}  // namespace
}  // namespace tenvik
