// What an output file replaces, and what it must not replace.
#include "output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/engine_fixture.h"
#include "support/failing_file_ops.h"
#include "support/file_attributes_support.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::EntriesIn;
using testing::ReadFile;
using testing::TempDir;

// Masks with 07777 to keep the permission, setuid, setgid and sticky bits and drop the file-type
// bits.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(OutputFileTarget, KeepsTheTargetsPermissionBits) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  OutputFile file;
  ASSERT_TRUE(file.Create(target));
  file.Append("new");
  // An empty string from Close means the save succeeded. The content is replaced, and the 0640
  // mode is carried over.
  EXPECT_EQ(file.Close(), "");
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), 0640u);
}

TEST(OutputFileTarget, ATargetTheProcessMayNotWriteIsRefused) {
  TempDir dir;
  const std::string target = dir.Write("ro.sfl", "old");
  testing::FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  ops.RefusePathsContaining("/ro.sfl");  // the target, not a file beside it
  OutputFile file;
  EXPECT_FALSE(file.Create(target));
  // The refusal reports EACCES through errno. The target keeps "old", and the single folder entry
  // shows no temporary file was left behind.
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(OutputFileTarget, ARelativeOrDanglingSymbolicLinkStaysALink) {
  TempDir dir;
  const std::string link = dir.File("link.rsl");
  std::filesystem::create_symlink("made.rsl", link);  // nothing there yet
  OutputFile file;
  ASSERT_TRUE(file.Create(link));
  file.Append("pairs");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(dir.File("made.rsl")), "pairs");
  // Two entries means the link itself and the file it points to. The link was written through, not
  // replaced by a regular file.
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(OutputFileTarget, AnAbandonedFileLeavesNothingNew) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  {
    OutputFile file;
    ASSERT_TRUE(file.Create(target));
    file.Append("half");
  }
  OutputFile file;
  ASSERT_TRUE(file.Create(dir.File("new.sfl")));
  file.Append("half");
  // Abandon removes the half-written new file. The final count of 1 covers both blocks: only the
  // original file remains.
  file.Abandon();
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(OutputFileTarget, AFifoWithoutReaderIsRefusedAtOnceAndOneWithAReaderIsWritten) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OutputFile file;
  // With no reader, Create fails at once instead of waiting.
  EXPECT_FALSE(file.Create(fifo));
  // O_NONBLOCK lets the read end open without a writer, so the next Create finds a reader.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(file.Create(fifo));
  file.Append("through");
  EXPECT_EQ(file.Close(), "");
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "through");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // The fifo is still a fifo, and no temporary file sits beside it.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

constexpr const char* kNote = "user.tenvik.note";

TEST(OutputFileTarget, KeepsTheTargetsExtendedAttributes) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  // Some filesystems do not support user attributes, so the test skips itself there.
  if (!testing::SetAttribute(target, kNote, "kept")) GTEST_SKIP() << "no user attributes here";
  OutputFile file;
  ASSERT_TRUE(file.Create(target));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(testing::Attribute(target, kNote), "kept");
}

// Writing in place would keep them, but no copy backs the previous file
// there: the save is refused and the previous file stays as it was.
TEST(OutputFileTarget, AnAttributeThatCannotBeCopiedRefusesTheSave) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  if (!testing::SetAttribute(target, kNote, "kept")) GTEST_SKIP() << "no user attributes here";
  testing::FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  // Only the first fsetxattr call fails, with EPERM. Create is then refused, errno is EPERM, and
  // the file, its attribute and the folder all stay as they were.
  ops.FailNth(testing::FailingFileOps::Call::Fsetxattr, 1, EPERM);
  OutputFile file;
  EXPECT_FALSE(file.Create(target));
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(testing::Attribute(target, kNote), "kept");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(OutputFileTarget, TheFolderIsFlushedAfterTheRename) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  // SyncSteps records the order of the sync calls. The file must be flushed before the rename, and
  // the folder after it.
  testing::SyncSteps steps;
  platform::ScopedFileOps scope(steps);
  OutputFile file;
  ASSERT_TRUE(file.Create(target));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  const std::string folder = dir.path().string();
  EXPECT_EQ(steps.steps(),
            (std::vector<std::string>{"flush file", "rename", "flush folder " + folder}));
}

class OutputFileRecords : public testing::EngineTest {};

// The previous file is gone once the rename is done: the save stands, and a
// record tells that it may not yet be on the disk.
TEST_F(OutputFileRecords, AFolderThatCannotBeFlushedIsRecordedAndTheSaveStands) {
  const std::string target = temp_.Write("out/list.sfl", "old");
  testing::FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  // The second fsync, which flushes the folder, fails with EIO. Close still answers success, and
  // the error log names the target.
  ops.FailNth(testing::FailingFileOps::Call::Fsync, 2, EIO);
  OutputFile file;
  ASSERT_TRUE(file.Create(target));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(EntriesIn(temp_.File("out")), 1u);
  EXPECT_NE(ErrorLogText().find(target + " was written, but its folder could not be flushed"),
            std::string::npos);
}

}  // namespace
}  // namespace tenvik
