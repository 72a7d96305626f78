// What an output file replaces, and what it must not replace.
#include "writers/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/failing_file_ops.h"
#include "support/file_attributes_support.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"
#include "writers/own_names.h"

namespace tenvik {
namespace {

using writers::OutputFile;

using testing::EntriesIn;
using testing::ReadFile;
using testing::TempDir;

// Only the permission, set-id and sticky bits are kept, the part the test compares.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// Close answers "" on success, and the rewritten target must keep the mode 0640 it had before.
TEST(OutputFileTarget, KeepsTheTargetsPermissionBits) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "new"));
  EXPECT_EQ(ModeOf(target), 0640u);
}

// FailingFileOps is installed through ScopedFileOps for this scope. Create must fail with EACCES,
// and the target stays. The folder holds one entry, so no hidden file remains.
TEST(OutputFileTarget, ATargetTheProcessMayNotWriteIsRefused) {
  TempDir dir;
  const std::string target = dir.Write("ro.sfl", "old");
  testing::FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  ops.RefusePathsContaining("/ro.sfl");  // the target, not a file beside it
  OutputFile file;
  EXPECT_FALSE(file.Create(target, "test"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "old"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// The hidden file is named as every file the writers make for themselves,
// with a prefix of its own that the sweep of left temporaries never takes:
// an output file stays open through a whole run.
TEST(OutputFileTarget, WritesUnderTheWritersOwnNameScheme) {
  TempDir dir;
  const std::string target = dir.Write("report.rep", "old");
  OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  std::vector<std::string> hidden;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "report.rep") hidden.push_back(name);
  }
  ASSERT_EQ(hidden.size(), 1u);
  // ParseOwnName reads the hidden name under the output prefix, and its maker must be this
  // process.
  const auto own = writers::ParseOwnName(hidden[0], writers::kOutputPrefix);
  ASSERT_TRUE(own) << hidden[0];
  EXPECT_EQ(own->maker, ::getpid());
  // The sweep runs while the file is still open, and Close must still replace the target
  // afterwards.
  writers::SweepLeftTemporaries(dir.path().string());
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "new"));
  writers::ForgetSweptFolders();
}

// A crash while saving leaves the hidden file behind; the next save into
// that folder removes it, but never one a running process may still write.
TEST(OutputFileTarget, HiddenFilesACrashLeftGoAtTheNextSave) {
  TempDir dir;
  const std::string gone = std::to_string(testing::GoneProcessId());
  // Names are the prefix, a process id and a number. The one left by a process that is gone is
  // removed. The current process's own file stays, and so does one of process 1, which runs as
  // long as the system does. The "3x" name does not fit the scheme and stays.
  const std::string left = dir.Write(".tenvik_out_" + gone + "_3", "half a list");
  const std::string own = dir.Write(".tenvik_out_" + std::to_string(::getpid()) + "_999", "open");
  const std::string running = dir.Write(".tenvik_out_1_4", "init's");
  const std::string other = dir.Write(".tenvik_out_" + gone + "_3x", "not ours");
  OutputFile file;
  ASSERT_TRUE(file.Create(dir.File("list.sfl"), "test"));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_FALSE(std::filesystem::exists(left));
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(testing::SameBytes(ReadFile(dir.File("list.sfl")), "new"));
  writers::ForgetSweptFolders();
}

// The write goes through the link to made.rsl, and the link itself stays. The two entries are the
// link and the made file.
TEST(OutputFileTarget, ARelativeOrDanglingSymbolicLinkStaysALink) {
  TempDir dir;
  const std::string link = dir.File("link.rsl");
  std::filesystem::create_symlink("made.rsl", link);  // nothing there yet
  OutputFile file;
  ASSERT_TRUE(file.Create(link, "test"));
  file.Append("pairs");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(testing::SameBytes(ReadFile(dir.File("made.rsl")), "pairs"));
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// An OutputFile destroyed without Close leaves the target at "old". Abandon on a file that did not
// exist makes nothing, so only list.sfl remains.
TEST(OutputFileTarget, AnAbandonedFileLeavesNothingNew) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  {
    OutputFile file;
    ASSERT_TRUE(file.Create(target, "test"));
    file.Append("half");
  }
  OutputFile file;
  ASSERT_TRUE(file.Create(dir.File("new.sfl"), "test"));
  file.Append("half");
  file.Abandon();
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "old"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Without a reader, Create fails at once instead of waiting. With a reader opened non-blocking,
// the bytes go straight through the fifo; no hidden file is made and the fifo stays a fifo.
TEST(OutputFileTarget, AFifoWithoutReaderIsRefusedAtOnceAndOneWithAReaderIsWritten) {
  TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OutputFile file;
  EXPECT_FALSE(file.Create(fifo, "test"));
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(file.Create(fifo, "test"));
  file.Append("through");
  EXPECT_EQ(file.Close(), "");
  char buffer[16] = {};
  // The buffer was zeroed, so after reading the 7 bytes of "through" it still ends in a NUL for
  // EXPECT_STREQ.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "through");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

constexpr const char* kNote = "user.tenvik.note";

TEST(OutputFileTarget, KeepsTheTargetsExtendedAttributes) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  // The test is skipped where the file system takes no user attributes.
  if (!testing::SetAttribute(target, kNote, "kept")) GTEST_SKIP() << "no user attributes here";
  OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "new"));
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
  // The first fsetxattr call fails with EPERM, so the attribute cannot be copied.
  ops.FailNth(testing::FailingFileOps::Call::Fsetxattr, 1, EPERM);
  OutputFile file;
  EXPECT_FALSE(file.Create(target, "test"));
  EXPECT_EQ(errno, EPERM);
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "old"));
  EXPECT_EQ(testing::Attribute(target, kNote), "kept");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// SyncSteps records the order of the steps. The file is flushed before the rename, so the name
// never points at unflushed content, and the folder is flushed after it, so the rename itself
// reaches the disk.
TEST(OutputFileTarget, TheFolderIsFlushedAfterTheRename) {
  TempDir dir;
  const std::string target = dir.Write("list.sfl", "old");
  testing::SyncSteps steps;
  platform::ScopedFileOps scope(steps);
  OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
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
  // The second fsync is the folder flush, after the flush of the file itself. Close still answers
  // "" and the target holds "new"; the record names the target.
  ops.FailNth(testing::FailingFileOps::Call::Fsync, 2, EIO);
  OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  file.Append("new");
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "new"));
  EXPECT_EQ(EntriesIn(temp_.File("out")), 1u);
  EXPECT_NE(ErrorLogText().find(target + " was written, but its folder could not be flushed"),
            std::string::npos);
}

}  // namespace
}  // namespace tenvik
