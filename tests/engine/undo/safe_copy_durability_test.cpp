// A safe copy and its line in the undo list are durable before the original
// changes: the copy, the list and then the undo folder that names them are
// flushed first, and a folder that cannot be flushed fails the safe copy,
// so the file is not rewritten. What the file will be once changed is
// noted, durably, just before it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

class SafeCopyDurability : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    SetFind("needle");
  }
  // ReplaceBlock with safe copies, case sensitive, no review.
  static int32_t Block() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }

  std::string undo_folder_ = temp_.File("undo");
  std::string undo_list_ = undo_folder_ + "/undo_list.txt";
};

// A file whose path the undo list cannot hold (a tab or a line break would
// split its line) is refused before its copy: one record each, the run's,
// with the reason, and the file stays as it was.
TEST_F(SafeCopyDurability, APathTheListCannotHoldIsRefusedWithOneRecordAndItsReason) {
  const std::vector<std::string> paths = {AddFile("tab\there.txt", "needle"), AddFile("line\nbreak.txt", "needle"),
                                          AddFile("carriage\rreturn.txt", "needle")};
  EXPECT_EQ(Block(), 0);
  for (const std::string& path : paths) {
    EXPECT_TRUE(SameBytes(ReadFile(path), "needle"));
    // A record keeps its line: line breaks in caret notation.
    std::string shown;
    for (const char c : path) shown += c == '\n' ? "^J" : c == '\r' ? "^M" : std::string(1, c);
    EXPECT_NE(ErrorLogText().find("Error safe storing file " + shown +
                                  ". File has been skipped: its path holds a tab or a line break"),
              std::string::npos)
        << ErrorLogText();
  }
  EXPECT_EQ(ErrorRecordCount(), 3) << ErrorLogText();
  EXPECT_EQ(ListOf(TV_ERROR_LIST).size(), 3u);
}

TEST_F(SafeCopyDurability, CopyListAndFolderAreFlushedBeforeTheOriginalIsReplaced) {
  const std::string a = AddFile("a.txt", "needle");
  FailingFileOps ops;
  {
    writers::ScopedFlushThreads in_line(0);  // one file: the steps in their exact order
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Block(), 1);
  }
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  // The run marks itself under way first.
  std::vector<std::string> journal = ops.journal();
  ASSERT_GE(journal.size(), 10u);
  EXPECT_EQ(
      std::vector<std::string>(journal.begin(), journal.begin() + 2),
      (std::vector<std::string>{"fsync " + undo_list_ + ".running", "fsync " + undo_folder_}));
  journal.erase(journal.begin(), journal.begin() + 2);
  // The copy is whole under a temporary name before it takes its own.
  EXPECT_EQ(journal[0].rfind("fsync " + undo_folder_ + "/.tenvik_tmp_", 0), 0u) << journal[0];
  EXPECT_EQ(std::vector<std::string>(journal.begin() + 1, journal.begin() + 4),
            (std::vector<std::string>{"rename " + undo_folder_ + "/a.txt_0", "fsync " + undo_list_,
                                      "fsync " + undo_folder_}));
  EXPECT_EQ(journal[4].rfind("fsync " + temp_.File(".tenvik_tmp_"), 0), 0u) << journal[4];
  // The note of what the file will be, in a file the first note makes.
  EXPECT_EQ(std::vector<std::string>(journal.begin() + 5, journal.begin() + 8),
            (std::vector<std::string>{"fsync " + undo_list_ + ".changes", "fsync " + undo_folder_,
                                      "rename " + a}));
}

// Index of the first entry of `journal` equal to `entry` at or after `from`; -1 when none.
int IndexOf(const std::vector<std::string>& journal, const std::string& entry, int from = 0) {
  for (int i = from; i < static_cast<int>(journal.size()); ++i) {
    if (journal[i] == entry) return i;
  }
  return -1;
}

TEST_F(SafeCopyDurability, FilesFlushedTogetherEachKeepTheirOwnOrder) {
  constexpr int kFiles = 24;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(
        AddFile("f" + std::to_string(i) + ".txt", std::string(1000 * i, 'x') + "needle"));
  }
  FailingFileOps ops;
  {
    writers::ScopedFlushThreads overlapped(8);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Block(), kFiles);
  }
  const std::vector<std::string>& journal = ops.journal();
  const std::string list = ReadFile(undo_list_);
  for (const std::string& file : files) {
    EXPECT_EQ(ReadFile(file).substr(ReadFile(file).size() - 3), "pin");
    // The undo list names the file's copy.
    const size_t line = list.find(file + "\t");
    ASSERT_NE(line, std::string::npos) << file;
    const size_t tab = list.find('\t', line + file.size() + 1);
    const std::string copy = list.substr(line + file.size() + 1, tab - line - file.size() - 1);
    // Copy whole, then named; then the list and the undo folder flushed;
    // then the new content whole, renamed over the file, and its folder flushed.
    const int copy_named = IndexOf(journal, "rename " + copy);
    const int copy_whole = IndexOf(journal, "fsync " + ops.RenamedFrom(copy));
    const int list_flushed = IndexOf(journal, "fsync " + undo_list_, copy_named);
    const int folder_flushed = IndexOf(journal, "fsync " + undo_folder_, list_flushed);
    const int renamed = IndexOf(journal, "rename " + file);
    const int content_whole = IndexOf(journal, "fsync " + ops.RenamedFrom(file));
    const int data_flushed = IndexOf(journal, "fsync " + temp_.path().string(), renamed);
    EXPECT_TRUE(copy_whole >= 0 && copy_whole < copy_named) << file;
    EXPECT_TRUE(copy_named >= 0 && copy_named < list_flushed) << file;
    EXPECT_TRUE(list_flushed >= 0 && list_flushed < folder_flushed) << file;
    EXPECT_TRUE(folder_flushed >= 0 && folder_flushed < renamed) << file;
    EXPECT_TRUE(content_whole >= 0 && content_whole < renamed) << file;
    EXPECT_GT(data_flushed, renamed) << file;
  }
}

TEST_F(SafeCopyDurability, AnUndoFolderThatCannotBeFlushedLeavesTheFileAndTheListAsTheyWere) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string b = AddFile("b.txt", "needle");
  {
    FailingFileOps ops;
    // The first flush of the undo folder once a copy's line is written
    // (the one before is the run's mark).
    ops.At(FailingFileOps::Call::Write, FailingFileOps::When::kAfter, undo_list_,
           [&ops, this] { ops.FailFsyncOf(undo_folder_, EIO); });
    // One file at a time: b's line is not in the flush that fails.
    writers::ScopedFlushThreads in_line(0);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Block(), 1);
  }
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "pin"));
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"b.txt", 1}}));
  EXPECT_NE(ErrorLogText().find("Error safe storing file " + a +
                                ". File has been skipped: Input/output error (adding its line to " +
                                undo_list_ + " and flushing its folder)"),
            std::string::npos)
      << ErrorLogText();
  EXPECT_EQ(ErrorRecordCount(), 1) << ErrorLogText();
  const std::string list = ReadFile(undo_list_);
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1) << list;
  EXPECT_EQ(list.rfind(b + "\t", 0), 0u) << "only the copy of the file that changed is listed";
}

// Files flushing together share the flushes of the undo list: when one
// fails, every file whose line it was to make durable is left unchanged and
// unlisted, and the others change and are listed.
TEST_F(SafeCopyDurability, AFailedFlushOfSharedUndoLinesLeavesEachOfItsFilesUnchangedAndUnlisted) {
  constexpr int kFiles = 24;
  std::map<std::string, std::string> files;  // name: path
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    files[name] = AddFile(name, "needle");
  }
  int32_t answer = 0;
  {
    FailingFileOps ops;
    // The first flush of the undo folder once a copy's line is written
    // (the one before is the run's mark).
    ops.At(FailingFileOps::Call::Write, FailingFileOps::When::kAfter, undo_list_,
           [&ops, this] { ops.FailFsyncOf(undo_folder_, EIO); });
    writers::ScopedFlushThreads overlapped(8);
    platform::ScopedFileOps installed(ops);
    answer = Block();
  }
  const Entries failed = ListOf(TV_ERROR_LIST);
  const Entries changed = ListOf(TV_RESULT_LIST);
  EXPECT_GE(failed.size(), 1u);
  EXPECT_EQ(failed.size() + changed.size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(answer, static_cast<int32_t>(changed.size()));
  const std::string list = ReadFile(undo_list_);
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), static_cast<long>(changed.size())) << list;
  for (const auto& [name, flag] : failed) {
    EXPECT_TRUE(SameBytes(ReadFile(files[name]), "needle")) << name;
    EXPECT_EQ(list.find(files[name] + "\t"), std::string::npos) << name << " is listed";
  }
  for (const auto& [name, flag] : changed) {
    EXPECT_TRUE(SameBytes(ReadFile(files[name]), "pin")) << name;
    EXPECT_NE(list.find(files[name] + "\t"), std::string::npos) << name << " is not listed";
  }
}

}  // namespace
}  // namespace tenvik::testing
