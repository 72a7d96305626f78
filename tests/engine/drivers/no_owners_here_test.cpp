// A file system that keeps no owner or permission bits (a FAT or FUSE
// mount) answers that changing them is not supported: the writer does not
// need to there, so files are replaced (through a temporary, with their
// safe copy) and put back by Undo as anywhere else. Where the new file
// still ends up with another owner than the original, the rename would
// hand the file over: it is written in place instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Call = FailingFileOps::Call;

constexpr const char* kRead = "a needle\n";
constexpr const char* kWritten = "a pin\n";

struct Row {
  const char* label;
  int owner_error;  // 0: the owner is given back
  int mode_error;   // 0: the permission bits are given back
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

platform::FileStatus Status(const std::string& path) {
  platform::FileStatus status;
  platform::StatPathNoFollow(path, status);
  return status;
}

class NoOwnersHere : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
    SetFind("needle");
  }
  static void Arrange(FailingFileOps& ops, const Row& row) {
    if (row.owner_error != 0) ops.FailEvery(Call::Fchown, row.owner_error);
    if (row.mode_error != 0) ops.FailEvery(Call::Fchmod, row.mode_error);
  }
  // A replace of "needle" by "pin", with its safe copy.
  static int32_t Replace() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }
};

TEST_P(NoOwnersHere, FilesAreReplacedAndUndone) {
  const Row& row = GetParam();
  const std::string path = AddFile("data/file.txt", kRead);
  // What a file made there gets anyway, as such a file system gives every file.
  ::chmod(path.c_str(), 0600);
  const platform::FileIdentity before = Status(path).id;
  {
    FailingFileOps ops;
    Arrange(ops, GetParam());
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Replace(), 1);
  }
  EXPECT_TRUE(SameBytes(ReadFile(path), kWritten));
  EXPECT_NE(Status(path).id, before) << "written in place, not renamed over";
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
  {
    FailingFileOps ops;
    Arrange(ops, GetParam());
    platform::ScopedFileOps installed(ops);
    ASSERT_EQ(api::GetUndoList(), 1);
    ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
    EXPECT_EQ(api::Undo(), 0);
  }
  EXPECT_TRUE(SameBytes(ReadFile(path), kRead)) << row.label;
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoOwnersHere,
    ::testing::Values(Row{"owner_not_implemented", ENOSYS, 0},
                      Row{"owner_not_supported", EOPNOTSUPP, 0},
                      Row{"permissions_not_implemented", 0, ENOSYS},
                      Row{"neither_implemented", ENOSYS, ENOSYS},
                      Row{"neither_supported", EOPNOTSUPP, EOPNOTSUPP}),
    [](const auto& info) { return std::string(info.param.label); });

// Refused for another reason, the owner still cannot be given back: the
// rename would hand the file over, so it is written in place.
TEST_F(NoOwnersHere, AnOwnerTheNewFileDoesNotHaveIsKeptInPlace) {
  const std::string path = AddFile("data/file.txt", kRead);
  ASSERT_EQ(::chown(path.c_str(), 4321, 4321), 0);
  const platform::FileIdentity before = Status(path).id;
  FailingFileOps ops;
  ops.FailEvery(Call::Fchown, ENOSYS);
  platform::ScopedFileOps installed(ops);
  EXPECT_EQ(Replace(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(path), kWritten));
  EXPECT_EQ(Status(path).id, before);
  EXPECT_EQ(Status(path).owner, 4321u);
}

}  // namespace
}  // namespace tenvik::testing
