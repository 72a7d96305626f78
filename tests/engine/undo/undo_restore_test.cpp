// Reading the undo list and restoring files from their safe copies.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "api/exports.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "undo/undo_store.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::ReadFile;

class UndoRestoreTest : public testing::RewriteTest {
 protected:
  // The undo store of the engine the tests run in; the tests below reach it only through the
  // exported api calls.
  UndoStore& store() { return *engine().undo_store; }
  // A file changed by a run: its safe copy holds `before`, the file `after`.
  std::string Changed(const std::string& name, const std::string& before, const std::string& after) {
    return ChangedByARun(name, before, after);
  }
  // Builds one entry as the tests expect the store to read it: original, copy and time joined by
  // tabs and ended by CR LF, so Line("/a", "/c") gives "/a\t/c\t2006/02/03-14:05:09\r\n".
  std::string Line(const std::string& original, const std::string& copy,
                   const std::string& time = "2006/02/03-14:05:09") {
    return original + "\t" + copy + "\t" + time + "\r\n";
  }
  // Index -1 gives every entry of the undo list state 1; Undo acts only on entries so chosen, as
  // NothingSelectedChangesNoFile shows.
  void SelectAll() { ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0); }
};

TEST_F(UndoRestoreTest, ReadsLinesEndedByCrLfOrLf) {
  // Copies a run named: a line whose copy was never named undoes nothing.
  temp_.Write("undo/a_0", "a");
  temp_.Write("undo/b_1", "b");
  // The first entry ends in CR LF and the second in LF alone, and both must be read, so
  // GetUndoList answers 2.
  temp_.Write("undo/undo_list.txt",
              Line("/a", undo_folder_ + "/a_0") + "/b\t" + undo_folder_ + "/b_1\t2006/02/03-14:05:10\n");
  EXPECT_EQ(api::GetUndoList(), 2);
  char buffer[64];
  ASSERT_EQ(api::GetSafeTime(0, buffer, sizeof buffer), 1);
  // The time of the CR LF entry must come back without the CR that came before its line feed.
  EXPECT_STREQ(buffer, "2006/02/03-14:05:09") << "no stray control character";
  ASSERT_EQ(api::GetOrigFile(1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "/b");
  EXPECT_EQ(testing::ToUtf8(host().infos.at(0)), "Retrieving list of safe-stored files");
}

TEST_F(UndoRestoreTest, AMalformedLineEndsTheReadingKeepingTheEntriesBefore) {
  // The middle line has two fields, so reading stops there: the entry before it is kept, the one
  // after it is never read, and GetUndoList answers -1 with a count of 1.
  temp_.Write("undo/undo_list.txt", Line("/a", "/c") + "only\tthree fields missing\r\n" + Line("/b", "/d"));
  EXPECT_EQ(api::GetUndoList(), -1);
  EXPECT_EQ(api::GetCount(TV_UNDO_LIST, -1), 1);
  EXPECT_NE(ErrorLogText().find(undo_file_ +
                                " holds a line that is no entry: only\tthree fields missing"),
            std::string::npos)
      << ErrorLogText();
}

// A power loss, or a short write on a full disk, may cut the last line of
// the list: the whole entries before it are read and restored, and the cut
// line is recorded.
struct CutLine {
  const char* label;
  // What is left of the last line: `line` is the whole of it, without its
  // line end.
  std::string (*cut)(const std::string& line);
  // When true, the cut text still parses as an entry and counts as the third.
  bool whole;  // only its line end is missing: an entry all the same
};
void PrintTo(const CutLine& c, std::ostream* os) { *os << c.label; }

class CutLastLine : public UndoRestoreTest, public ::testing::WithParamInterface<CutLine> {};

TEST_P(CutLastLine, LeavesTheWholeEntriesToRestore) {
  const std::string first = Changed("a.txt", "a before", "a after");
  const std::string second = Changed("b.txt", "b before", "b after");
  const std::string third = Changed("c.txt", "c before", "c after");
  const std::string lines = ReadFile(undo_file_);
  const size_t last = lines.find(third);
  // The third entry is the last, so size - last - 2 drops its CR LF; cut then shortens it, for
  // example within_the_time drops three more characters, turning "14:05:09" into "14:05:".
  const std::string tail = GetParam().cut(lines.substr(last, lines.size() - last - 2));
  temp_.Write("undo/undo_list.txt", lines.substr(0, last) + tail);

  EXPECT_EQ(api::GetUndoList(), GetParam().whole ? 3 : 2);
  SelectAll();
  EXPECT_EQ(api::Undo(), 0);
  EXPECT_TRUE(testing::SameBytes(ReadFile(first), "a before"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(second), "b before"));
  // The third file is put back only when its cut line still counted as an entry.
  EXPECT_TRUE(testing::SameBytes(ReadFile(third), GetParam().whole ? "c before" : "c after"));
  const bool recorded =
      ErrorLogText().find(undo_file_ + " ends in a cut line, which was left out: " + tail) !=
      std::string::npos;
  // A record of the cut line is expected exactly when the line was left out.
  EXPECT_EQ(recorded, !GetParam().whole) << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutLastLine,
    ::testing::Values(
        CutLine{"within_the_original",
                [](const std::string& line) { return line.substr(0, line.find('\t') - 2); }, false},
        CutLine{"within_the_copy",
                [](const std::string& line) { return line.substr(0, line.rfind('\t') - 1); },
                false},
        CutLine{"within_the_time",
                [](const std::string& line) { return line.substr(0, line.size() - 3); }, false},
        CutLine{"before_its_line_feed", [](const std::string& line) { return line + "\r"; }, true},
        CutLine{"only_its_line_end", [](const std::string& line) { return line; }, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UndoRestoreTest, AMissingOrEmptyListLeavesTheListAsItWas) {
  temp_.Write("undo/undo_list.txt", Line("/a", "/c"));
  ASSERT_EQ(api::GetUndoList(), 1);
  std::filesystem::remove(undo_file_);
  // A missing list and an empty list both answer 0 and leave the one entry of the earlier read in
  // place.
  EXPECT_EQ(api::GetUndoList(), 0);
  temp_.Write("undo/undo_list.txt", "");
  EXPECT_EQ(api::GetUndoList(), 0);
  EXPECT_EQ(api::GetCount(TV_UNDO_LIST, -1), 1);
}

TEST_F(UndoRestoreTest, RestoresTheSelectedFilesAndRecordsTheFailures) {
  const std::string first = Changed("a.txt", "first before", "first after");
  const std::string second = Changed("b.txt", "second before", "second after");
  // A failure file from an earlier Undo; it is replaced, not added to, as the check on "earlier"
  // shows.
  temp_.Write("undo/undo_list.txt.error", "an earlier failure\r\n");
  // Without its copy the second entry cannot be restored, so one restore fails.
  std::filesystem::remove(undo_folder_ + "/b.txt_1");
  ASSERT_EQ(api::GetUndoList(), 2);
  SelectAll();
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(first), "first before"));
  // A restored file's copy is removed.
  EXPECT_FALSE(std::filesystem::exists(undo_folder_ + "/a.txt_0"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(second), "second after"));
  const std::string failed = ReadFile(undo_folder_ + "/undo_list.txt.error");
  EXPECT_TRUE(failed.starts_with(second + "\t" + undo_folder_ + "/b.txt_1\t")) << failed;
  EXPECT_EQ(failed.find("earlier"), std::string::npos);
  // After the Undo the list holds only the failed entry, byte for byte what the failure file
  // holds.
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_file_), failed)) << "the failed entry stays in the list";
  EXPECT_EQ(api::GetCount(TV_UNDO_LIST, -1), 1);
}

TEST_F(UndoRestoreTest, NothingSelectedChangesNoFile) {
  const std::string path = Changed("a.txt", "before", "after");
  const std::string list = ReadFile(undo_file_);
  ASSERT_EQ(api::GetUndoList(), 1);
  // No entry is selected, so no file and no list line change; Undo still answers 1.
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "after"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_file_), list));
}

// A deleted original is written again from its copy, but an original whose folder is gone fails,
// and its copy stays.
TEST_F(UndoRestoreTest, ADeletedOriginalIsMadeAgainAndAMissingFolderFails) {
  const std::string gone = Changed("a.txt", "before", "after");
  const std::string orphan = Changed("sub/b.txt", "b before", "b after");
  std::filesystem::remove(gone);
  std::filesystem::remove_all(temp_.File("sub"));
  ASSERT_EQ(api::GetUndoList(), 2);
  SelectAll();
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(gone), "before"));
  // Copies are named after the file with the index of its run entry, here b.txt_1 for the second
  // file.
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/b.txt_1"), "b before")) << "the copy stays";
  EXPECT_NE(ReadFile(undo_folder_ + "/undo_list.txt.error").find(orphan), std::string::npos);
}

TEST_F(UndoRestoreTest, ARestoreOverAFolderFails) {
  const std::string path = Changed("a.txt", "before", "after");
  std::filesystem::remove(path);
  // A folder now stands at the original's path; the restore fails and the folder is left as it is.
  std::filesystem::create_directory(path);
  ASSERT_EQ(api::GetUndoList(), 1);
  SelectAll();
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(std::filesystem::exists(undo_folder_ + "/undo_list.txt.error"));
}

TEST_F(UndoRestoreTest, UntrustworthyLinesAreRefusedAndLeftAlone) {
  const std::string victim = temp_.Write("victim.txt", "precious");
  const std::string outside = temp_.Write("outside_0", "attacker's");
  const std::string inside = temp_.Write("undo/victim.txt_0", "copy");
  // Each line is refused for one reason: a relative original, a relative copy, a copy outside the
  // undo folder, a copy reached with ".." out of it, a time that is no time, an original that is
  // its own copy, and the list itself named as a copy.
  const std::string lines[] = {
      Line("relative.txt", inside),
      Line(victim, "undo/victim.txt_0"),
      Line(victim, outside),
      Line(victim, undo_folder_ + "/../outside_0"),
      Line(victim, inside, "yesterday"),
      Line(inside, inside),
      Line(victim, undo_folder_ + "/undo_list.txt"),
  };
  std::string list;
  for (const std::string& line : lines) list += line;
  temp_.Write("undo/undo_list.txt", list);
  ASSERT_EQ(api::GetUndoList(), 7);
  SelectAll();
  // All seven selected entries fail, and Undo answers 7 with seven records.
  EXPECT_EQ(api::Undo(), 7);
  EXPECT_TRUE(testing::SameBytes(ReadFile(victim), "precious"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(outside), "attacker's"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(inside), "copy"));
  EXPECT_EQ(ErrorRecordCount(), 7);
  EXPECT_NE(ErrorLogText().find("the safe copy is not in the undo folder"), std::string::npos);
  EXPECT_NE(ErrorLogText().find("the safe copy is not named as one"), std::string::npos);
  EXPECT_NE(ErrorLogText().find("it is its own safe copy"), std::string::npos);
}

TEST_F(UndoRestoreTest, AFailedRestoreLeavesBothTheFileAndItsCopy) {
  const std::string path = Changed("a.txt", "before", "after");
  ASSERT_EQ(api::GetUndoList(), 1);
  SelectAll();
  testing::FailingFileOps ops;
  // Failing the first rename stops the restore, so the file keeps its changed bytes and its copy
  // stays.
  ops.FailNth(testing::FailingFileOps::Call::Rename, 1, EIO);
  platform::ScopedFileOps installed(ops);
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "after"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/a.txt_0"), "before"));
  // The failed restore leaves no temporary file behind in the test folder.
  EXPECT_FALSE(TemporaryLeft(temp_.path().string()));
}

TEST_F(UndoRestoreTest, SortingAndReadingEntries) {
  temp_.Write("undo/undo_list.txt", Line("/b", "/y", "2006/01/02-00:00:00") +
                                        Line("/A", "/z", "2006/01/01-00:00:00") +
                                        Line("/c", "/x", "2005/12/31-23:59:59"));
  ASSERT_EQ(api::GetUndoList(), 3);
  // Eight bytes with known contents, so a call that fails can be seen to leave the buffer alone.
  char buffer[8] = "keep";
  auto original = [&](int32_t i) {
    api::GetOrigFile(i, buffer, sizeof buffer);
    return std::string(buffer);
  };
  // Column 1 sorts by original, with case ignored, so /A comes before /b.
  ASSERT_EQ(api::SortUndo(1, 0), 1);
  EXPECT_EQ(original(0) + original(1) + original(2), "/A/b/c") << "case-blind";
  // Column 3 sorts by time; /c has the oldest, 2005.
  ASSERT_EQ(api::SortUndo(3, 0), 1);
  EXPECT_EQ(original(0), "/c");
  // Column 2 with order 1 sorts copies descending: /z, /y, /x, which puts /A first.
  ASSERT_EQ(api::SortUndo(2, 1), 1);
  EXPECT_EQ(original(0), "/A");
  // There is no fourth column, so the call answers -1 and records "Option is invalid".
  EXPECT_EQ(api::SortUndo(4, 0), -1);
  EXPECT_NE(ErrorLogText().find("Option is invalid"), std::string::npos);

  char small[4];
  // A four byte buffer takes three characters and the terminator, and the call still answers 1.
  ASSERT_EQ(api::GetSafeTime(0, small, sizeof small), 1);
  EXPECT_STREQ(small, "200");
  std::strcpy(buffer, "keep");
  // Index 3 is past the three entries; the out-of-range index, the index -1 and the null buffer
  // each answer -1 and write nothing.
  EXPECT_EQ(api::GetSafeFile(3, buffer, sizeof buffer), -1);
  EXPECT_EQ(api::GetSafeFile(-1, buffer, sizeof buffer), -1);
  EXPECT_EQ(api::GetSafeFile(0, nullptr, 8), -1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(api::ClearUndoList(), 1);
  EXPECT_EQ(api::GetCount(TV_UNDO_LIST, -1), 0);
  // Sorting an empty list answers -1.
  EXPECT_EQ(api::SortUndo(1, 0), -1);
}

}  // namespace
}  // namespace tenvik
