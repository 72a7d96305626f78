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
  EXPECT_EQ(ReadFile(path), theirs);
  const std::string kept = Kept();
  ASSERT_FALSE(kept.empty()) << "the earlier content was not kept";
  EXPECT_EQ(ReadFile(kept), kRead);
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
    EXPECT_EQ(ReadFile(other), kWritten);
    EXPECT_EQ(Kept(), "");
  }
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

}  // namespace
}  // namespace tenvik
