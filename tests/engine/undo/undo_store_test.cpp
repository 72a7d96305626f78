// Naming the undo list file, storing safe copies and emptying the folder.
#include "undo/undo_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "api/exports.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::ReadFile;

class UndoStoreTest : public testing::RewriteTest {
 protected:
  // Dereferences the engine's undo store with no null check, so every test relies on the fixture's
  // engine holding one.
  UndoStore& store() { return *engine().undo_store; }
  // Returns only lines that end in CR LF, so an unfinished last line is dropped: for "a\r\nb" the
  // first find stops at 1 and pushes "a", then from becomes 3, no CR LF follows, and the result is
  // {"a"}. An empty file gives no lines.
  std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    const std::string text = ReadFile(undo_file_);
    for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
      lines.push_back(text.substr(from, end - from));
    return lines;
  }
};

// SetUndoFile answers 1 for an accepted file path, 0 for a well-formed path that cannot be a file,
// and -1 for an empty or null argument.
TEST_F(UndoStoreTest, SetUndoFileMakesMissingFoldersPrivate) {
  const std::string path = temp_.File("deep/er/undo_list.txt");
  EXPECT_EQ(api::SetUndoFile(path.c_str()), 1);
  EXPECT_EQ(store().list_file(), path);
  // Only the permission bits are compared, and each folder the call created must be owner-only.
  EXPECT_EQ(Status(temp_.File("deep")).mode & 0777, 0700u);
  EXPECT_EQ(Status(temp_.File("deep/er")).mode & 0777, 0700u);

  // A trailing slash makes the path a folder; the refusal also drops the file set just before, so
  // the store is left without one.
  EXPECT_EQ(api::SetUndoFile((temp_.File("deep") + "/").c_str()), 0) << "names a folder";
  EXPECT_FALSE(store().has_file());
  EXPECT_EQ(api::SetUndoFile(""), -1);
  EXPECT_EQ(api::SetUndoFile(nullptr), -1);
  // A list file that already exists is taken as it is.
  temp_.Write("list.txt", "");
  EXPECT_EQ(api::SetUndoFile(temp_.File("list.txt").c_str()), 1);
  // A regular file standing where a folder is needed gives 0, not -1.
  temp_.Write("blocker", "a file");
  EXPECT_EQ(api::SetUndoFile(temp_.File("blocker/undo.txt").c_str()), 0);
}

// A run hands the bytes it read: the copy holds what the new content is
// made from, whatever another program wrote to the file since.
TEST_F(UndoStoreTest, ASafeCopyHoldsTheBytesTheRunRead) {
  const std::string path = temp_.Write("a.txt", "written since the read");
  writers::GroupedAppend list_lines;
  std::shared_future<UndoStore::CopyOutcome> stored;
  // The last argument hands the bytes to copy, so the copy is made from them and not from the
  // file's current content; the answer 1 only says the copy was started, and its outcome arrives
  // through the shared future.
  ASSERT_EQ(store().BeginSafeStore(path.c_str(), "test", list_lines, stored,
                                   std::string_view("as read")),
            1);
  // get() waits for the copy to finish, so the copy path is read only after stored is set.
  ASSERT_TRUE(stored.get().stored);
  EXPECT_TRUE(testing::SameBytes(ReadFile(stored.get().copy), "as read"));
}

// Copies are named by base name, underscore and a counter that runs across the whole run, so two
// files named a.txt in different folders become a.txt_0 and a.txt_1 in the same folder.
TEST_F(UndoStoreTest, CopiesAreNumberedAcrossTheRunAndListedWithTheirTime) {
  const std::string first = temp_.Write("one/a.txt", "first");
  const std::string second = temp_.Write("two/a.txt", "second");
  ASSERT_EQ(store().SafeStore(first.c_str(), "test"), 1);
  ASSERT_EQ(store().SafeStore(second.c_str(), "test"), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/a.txt_0"), "first"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/a.txt_1"), "second"));
  const auto lines = ListLines();
  ASSERT_EQ(lines.size(), 2u);
  // Each list line is the original path, a tab, the copy path, a tab and the time as
  // year/month/day-hour:minute:second.
  const std::regex line(first + "\t" + undo_folder_ + "/a\\.txt_0\t\\d{4}/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d");
  EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];

  // The next run deletes both and numbers from 0 again.
  ASSERT_EQ(store().ClearUndoFolder(), 1);
  // The list file is deleted along with the copies, so the folder is left empty.
  EXPECT_TRUE(Names(undo_folder_).empty());
  ASSERT_EQ(store().SafeStore(second.c_str(), "test"), 1);
  // The next store makes the list again and takes number 0, so the counter was reset by the
  // emptying.
  EXPECT_EQ(Names(undo_folder_), (std::vector<std::string>{"a.txt_0", "undo_list.txt"}));
}

TEST_F(UndoStoreTest, AFileReachedTwiceKeepsItsFirstCopy) {
  const std::string path = Load("w/f.txt", "one two");
  std::filesystem::create_symlink(path, temp_.File("w/link.txt"));
  std::filesystem::create_hard_link(path, temp_.File("w/hard.txt"));
  ASSERT_EQ(store().SafeStore(path.c_str(), "test"), 1);
  MatchEvery("one");
  // Rewrites the file so that "one" becomes "1"; if the later stores were not recognised, they
  // would copy the changed bytes.
  ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), 1);
  // The same file by its path again, by a link and by its second name.
  for (const char* name : {"w/f.txt", "w/link.txt", "w/hard.txt"}) {
    // Each answer is 1 although nothing new is stored: a path, symbolic link or hard link that
    // reaches a file already copied counts as stored.
    EXPECT_EQ(store().SafeStore(temp_.File(name).c_str(), "test"), 1) << name;
  }
  EXPECT_EQ(ListLines().size(), 1u);
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/f.txt_0"), "one two"));
  // The counter shows no number was taken for the repeated stores.
  EXPECT_EQ(store().copy_counter(), 1u);
}

TEST_F(UndoStoreTest, AFileRewrittenByRenameKeepsItsFirstCopy) {
  const std::string path = Load("f.txt", "one two");
  ASSERT_EQ(store().SafeStore(path.c_str(), "test"), 1);
  MatchEvery("one");
  ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), 1);
  // Storing the same path after the rewrite must still find the earlier entry, so the list keeps
  // one line and the copy keeps the bytes from before the rewrite.
  ASSERT_EQ(store().SafeStore(path.c_str(), "test"), 1) << "a duplicate scan-list entry";
  EXPECT_EQ(ListLines().size(), 1u);
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/f.txt_0"), "one two"));
}

TEST_F(UndoStoreTest, PathsThatCannotStandInTheListAreRefusedUnchanged) {
  const char* names[] = {"tab\there.txt", "line\nbreak.txt", "carriage\rreturn.txt"};
  for (const char* name : names) {
    const std::string path = temp_.Write(name, "content");
    // A tab, LF or CR in a path would break the tab-separated, CR LF-ended list, so such a path is
    // refused with -1 and the file is left as it was.
    EXPECT_EQ(store().SafeStore(path.c_str(), "ReplaceBlock"), -1) << name;
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), "content"));
  }
  // One error record for each of the three refused names.
  EXPECT_EQ(ErrorRecordCount(), 3);
  EXPECT_NE(ErrorLogText().find("its path holds a tab or a line break"), std::string::npos);
  // A relative path, a missing file and a folder are all refused with -1.
  EXPECT_EQ(store().SafeStore("relative.txt", "test"), -1);
  EXPECT_EQ(store().SafeStore(temp_.File("missing").c_str(), "test"), -1);
  EXPECT_EQ(store().SafeStore(temp_.path().c_str(), "test"), -1);
  // No refusal creates the undo list.
  EXPECT_FALSE(std::filesystem::exists(undo_file_));
}

TEST_F(UndoStoreTest, AFailedCopyLeavesNoCopyAndNoLine) {
  const std::string path = temp_.Write("f.txt", "content");
  {
    testing::FailingFileOps ops;
    // Only the first write fails, which is the write of the copy.
    ops.FailNth(testing::FailingFileOps::Call::Write, 1, ENOSPC);
    // The failing operations apply only inside this block; once installed goes out of scope, the
    // later store runs on the normal operations.
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(store().SafeStore(path.c_str(), "ReplaceString"), -1);
  }
  EXPECT_FALSE(std::filesystem::exists(undo_folder_ + "/f.txt_0"));
  EXPECT_FALSE(std::filesystem::exists(undo_file_));
  EXPECT_NE(ErrorLogText().find("No space left on device"), std::string::npos);
  // The failed attempt was not remembered as stored, so a second attempt copies the file.
  EXPECT_EQ(store().SafeStore(path.c_str(), "ReplaceString"), 1) << "tried again, not taken as stored";
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/f.txt_0"), "content"));
}

TEST_F(UndoStoreTest, EmptyingTheFolderDeletesOnlyTheStoresOwnFiles) {
  const std::string path = temp_.Write("f.txt", "x");
  ASSERT_EQ(store().SafeStore(path.c_str(), "test"), 1);
  // The emptying also removes a file named after the list with an .error ending, and a temporary
  // file whose name carries the id of a process that has ended; it keeps unrelated names such as
  // notes.txt, a name ending in _v2 that is not followed by a plain number, and a folder even when
  // its name ends in _3.
  temp_.Write("undo/undo_list.txt.error", "x");
  temp_.Write("undo/.tenvik_tmp_" + std::to_string(testing::GoneProcessId()) + "_2", "x");
  temp_.Write("undo/notes.txt", "mine");
  temp_.Write("undo/report_v2", "mine");
  std::filesystem::create_directory(undo_folder_ + "/folder_3");
  ASSERT_EQ(store().ClearUndoFolder(), 1);
  EXPECT_EQ(Names(undo_folder_), (std::vector<std::string>{"folder_3", "notes.txt", "report_v2"}));
}

TEST_F(UndoStoreTest, ACancelWhileEmptyingIsAnsweredAndTheListGoesFirst) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(store().SafeStore(temp_.Write("f" + std::to_string(i), "x").c_str(), "t"), 1);
  }
  // With three copies and the list there are four entries; the host is asked at the next poll, and
  // the answer 1 cancels before anything is deleted.
  UndoStore::throttle_counters().poll_given = 100;  // the next poll asks the host
  host().interrupt_answers = {1};
  EXPECT_EQ(store().ClearUndoFolder(), 0);
  EXPECT_EQ(Names(undo_folder_).size(), 4u) << "nothing deleted after the Cancel";
  host().interrupt_answers = {1};
  // One lower, so the poll that asks the host comes after a deletion, and the check shows that the
  // deletion that got through removed the list.
  UndoStore::throttle_counters().poll_given = 99;
  EXPECT_EQ(store().ClearUndoFolder(), 0);
  EXPECT_FALSE(std::filesystem::exists(undo_file_)) << "the undo list went first";
}

TEST_F(UndoStoreTest, NoUndoFileRefusesTheStoreOperations) {
  // An empty name leaves the engine with no undo file, after which storing, emptying, listing and
  // undoing all answer -1.
  ASSERT_EQ(api::SetUndoFile(""), -1);
  EXPECT_EQ(store().SafeStore(temp_.Write("f", "x").c_str(), "t"), -1);
  EXPECT_EQ(store().ClearUndoFolder(), -1);
  EXPECT_EQ(api::GetUndoList(), -1);
  EXPECT_EQ(api::Undo(), -1);
}

TEST_F(UndoStoreTest, ALineCutShortByAFullDiskIsTakenBack) {
  const std::string f = temp_.Write("f.txt", "content");
  {
    testing::FailingFileOps ops;
    // The second write, which is the list line, is cut short, and the third write fails, so the
    // store answers -1.
    ops.ShortenNthWrite(2);  // the copy is the first write, the list line the second
    ops.FailNth(testing::FailingFileOps::Call::Write, 3, ENOSPC);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(store().SafeStore(f.c_str(), "test"), -1);
  }
  // The cut-short line was taken back and left the list empty; a half line left there would join
  // the next line into one broken entry.
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_file_), "")) << "no half line for the next one to join";
  const std::string g = temp_.Write("g.txt", "content");
  ASSERT_EQ(store().SafeStore(g.c_str(), "test"), 1);
  // The file is changed after it is stored, so that its entry is one that undo can act on.
  temp_.Write("g.txt", "changed");  // an entry of a file left as it was undoes nothing
  ASSERT_EQ(api::GetUndoList(), 1);
  char original[256] = "";
  // Entry 0 is g, which shows that f left nothing behind in the list.
  ASSERT_EQ(api::GetOrigFile(0, original, sizeof original), 1);
  EXPECT_EQ(std::string(original), g);
}

TEST_F(UndoStoreTest, AnUndoListThatCannotBeDeletedStopsTheEmptying) {
  ASSERT_EQ(store().SafeStore(temp_.Write("f.txt", "x").c_str(), "test"), 1);
  testing::FailingFileOps ops;
  // The first delete, which is of the undo list, fails with EBUSY, and the emptying stops with -1.
  ops.FailNth(testing::FailingFileOps::Call::Unlink, 1, EBUSY);
  platform::ScopedFileOps installed(ops);
  // Its lines would otherwise name the copies the next run makes under the same names.
  EXPECT_EQ(store().ClearUndoFolder(), -1);
  EXPECT_NE(ErrorLogText().find(undo_file_ + " could not be deleted"), std::string::npos);
}

}  // namespace
}  // namespace tenvik
