// The replace drivers over small fixture files: rewrites, safe copies,
// numbering, result files and the review.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_item.h"
#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "undo/undo_store.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Adds to DriverTest an undo list in a fresh folder and a ReplaceBlock shorthand; tests call
// UseUndo first when a run must store safe copies.
class ReplaceDrivers : public DriverTest {
 protected:
  // Safe copies go to a fresh undo folder.
  void UseUndo() { ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1); }
  // A missing undo list reads as empty text, so LineCount gives 0 both when no list was written
  // and when a run emptied it.
  std::string UndoListText() const {
    return std::filesystem::exists(undo_list_) ? ReadFile(undo_list_) : std::string();
  }
  std::string undo_list_ = temp_.File("undo/undo_list.txt");

  // ReplaceBlock with the usual flags: case sensitive, no review.
  int32_t Block(const char* replacement, int32_t safe_copy, int32_t mode = 0) {
    // Only the replacement, the safe-copy flag and the mode vary; every other argument stays as
    // given here for each test that calls it.
    return api::ReplaceBlock(replacement, 1, 0, 0, 0, safe_copy, mode, 0, 0, 0, 0, 0);
  }
};

TEST_F(ReplaceDrivers, ReplaceBlockRewritesKeptMatchesAndKeepsSafeCopies) {
  UseUndo();
  const std::string a = AddFile("a.txt", "needle x needle");
  const std::string b = AddFile("b.txt", "none");
  AddFile("c.txt", "");
  SetFind("needle");
  // The answer 2 is a.txt's two replacements; b.txt has no match and the empty c.txt is never
  // searched.
  EXPECT_EQ(Block("pin", 1), 2);
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin x pin"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "none"));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}}));
  EXPECT_EQ(ListOf(TV_NO_MATCH_LIST), (Entries{{"b.txt", 0}}));
  // An empty file is listed as an error with -1, not as a file without a match.
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"c.txt", -1}}));
  EXPECT_NE(ErrorLogText().find(temp_.File("c.txt") + " could not be opened: it is empty"),
            std::string::npos);
  const std::string undo = UndoListText();
  EXPECT_EQ(LineCount(undo), 1);
  // rfind at position 0 checks that the only undo line starts with a's full path and a tab; b.txt
  // was not rewritten, so it gets no line.
  EXPECT_EQ(undo.rfind(a + "\t", 0), 0u);
}

TEST_F(ReplaceDrivers, WithoutSafeCopiesTheUndoFolderIsStillEmptied) {
  UseUndo();
  AddFile("a.txt", "needle");
  SetFind("needle");
  EXPECT_EQ(Block("pin", 1), 1);
  EXPECT_EQ(LineCount(UndoListText()), 1);
  // Searching for "pin" turns a.txt back, so the second run still rewrites one file.
  ASSERT_EQ(api::SetPattern("", "pin", "", 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(Block("needle", 0), 1);
  // With safe copies off the first run's entry is still gone: the run empties the undo list before
  // it rewrites anything.
  EXPECT_EQ(LineCount(UndoListText()), 0);
}

// mode is ReplaceBlock's mode argument; content is the file after the run and status the start of
// the status text before the file name.
struct ModeCase {
  const char* label;
  int32_t mode;
  const char* content;
  const char* status;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

class ReplaceBlockModes : public ReplaceDrivers, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReplaceBlockModes, WriteAndAnnounceTheMode) {
  const std::string a = AddFile("a.txt", "a needle");
  SetFind("needle");
  EXPECT_EQ(Block("pin", 0, GetParam().mode), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), GetParam().content));
  EXPECT_NE(StatusTexts().find(std::string(GetParam().status) + "a.txt\n"), std::string::npos);
}

// Mode 0 puts the replacement in the match's place, 1 before it and 2 after it; both inserting
// modes announce the same text.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReplaceBlockModes,
    ::testing::Values(ModeCase{"replace", 0, "a pin", "Now replacing in file "},
                      ModeCase{"before", 1, "a pinneedle", "Now inserting in file "},
                      ModeCase{"after", 2, "a needlepin", "Now inserting in file "}),
    [](const auto& info) { return std::string(info.param.label); });

// The list form's status names the full path and which side it inserts on; the argument after the
// result path is 1, the inserting-before mode.
TEST_F(ReplaceDrivers, ListFormNamesTheInsertSide) {
  const std::string a = temp_.Write("a.txt", "needle");
  const std::string list = temp_.Write("files.sfl", a + "\r\n");
  const std::string result = list + ".rlt";
  SetFind("needle");
  EXPECT_EQ(
      api::ReplaceBlock_f("pin", 1, 0, 0, 0, 0, list.c_str(), result.c_str(), 1, 0, 0, 0, 0, 0), 1);
  EXPECT_NE(StatusTexts().find("Now inserting before in file " + a + "\n"), std::string::npos);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1, replaced 1\r\n"));
}

struct NumberCase {
  const char* label;
  int32_t reset;
  const char* first;
  const char* second;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.label; }

class ReplaceBlockNumbers : public ReplaceDrivers,
                            public ::testing::WithParamInterface<NumberCase> {};

// Five matches in all, numbered from 1 by 1; with reset off b.txt goes on from a.txt's last number
// (n3), with reset on it starts again at n1.
TEST_P(ReplaceBlockNumbers, CountAcrossFilesUnlessReset) {
  const std::string a = AddFile("a.txt", "x x");
  const std::string b = AddFile("b.txt", "x x x");
  SetFind("x");
  EXPECT_EQ(
      api::ReplaceBlockNbr("n#", 1, 0, 0, "#", 1, 1, GetParam().reset, 0, 0, 0, 0, 0, 0, 0, 0), 5);
  EXPECT_TRUE(SameBytes(ReadFile(a), GetParam().first));
  EXPECT_TRUE(SameBytes(ReadFile(b), GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Reset, ReplaceBlockNumbers,
                         ::testing::Values(NumberCase{"off", 0, "n1 n2", "n3 n4 n5"},
                                           NumberCase{"on", 1, "n1 n2", "n1 n2 n3"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Start 10, step 5, and each pair keeps its own counter across files: x is numbered 10, 15, then
// 20 in b.txt, while y is numbered 10 then 15.
TEST_F(ReplaceDrivers, ReplaceStringNbrNumbersEachPairOnItsOwn) {
  const std::string a = AddFile("a.txt", "x y x");
  const std::string b = AddFile("b.txt", "y x");
  AddPair("x", "X#");
  AddPair("y", "Y#");
  EXPECT_EQ(api::ReplaceStringNbr(1, 0, 0, 0, 0, "#", 10, 5, 0, 0, 0, 0), 5);
  EXPECT_TRUE(SameBytes(ReadFile(a), "X10 Y10 X15"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "Y15 X20"));
}

// The second pair runs over the first pair's output, so "a" becomes "b" then "c", one file with 2
// replacements and one safe copy.
TEST_F(ReplaceDrivers, EachPairSearchesWhatTheLastOneWrote) {
  UseUndo();
  const std::string a = AddFile("a.txt", "a");
  AddPair("a", "b");
  AddPair("b", "c");
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(a), "c"));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}}));
  const std::string undo = UndoListText();
  ASSERT_EQ(LineCount(undo), 1);
  const size_t tab = undo.find('\t');
  // The copy's path is the second tab-separated field of the undo line; it must hold the content
  // from before both pairs ran.
  const std::string copy = undo.substr(tab + 1, undo.find('\t', tab + 1) - tab - 1);
  EXPECT_TRUE(SameBytes(ReadFile(copy), "a"));
}

// Review answers in order: 0 drops the pair "a" to "x" only, 1 keeps "b" to "y", so a.txt ends
// "ay" with one replacement.
TEST_F(ReplaceDrivers, ReviewAnswer0DropsOnlyThatPair) {
  const std::string a = AddFile("a.txt", "ab");
  AddPair("a", "x");
  AddPair("b", "y");
  host().prompt2_answers = {0, 1};
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 1, 0, 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "ay"));
  EXPECT_EQ(host().prompts2.size(), 2u);
  EXPECT_EQ(host().prompts2[0].second, 2);
}

// With no pair selected the empty file is listed as having no match, and no error is recorded for
// being empty, unlike the Block run above.
TEST_F(ReplaceDrivers, NoSelectedPairListsFilesWithoutLoadingThem) {
  AddFile("empty.txt", "");
  AddPair("a", "b", false);
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(ListOf(TV_NO_MATCH_LIST), (Entries{{"empty.txt", 0}}));
  EXPECT_EQ(ErrorRecordCount(), 0);
}

// Both drivers refuse the rewrite when a safe copy is asked for and cannot be stored: 0
// replacements, a.txt listed with -1 and each driver logging its own text.
TEST_F(ReplaceDrivers, AFailedSafeCopyLeavesTheFileWhole) {
  // No undo file is named, so no safe copy can be stored.
  const std::string a = AddFile("a.txt", "needle");
  SetFind("needle");
  AddPair("needle", "pin");
  EXPECT_EQ(Block("pin", 1), 0);
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0), 0);
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_NE(ErrorLogText().find("Error safe storing file " + a + ". File has been skipped"),
            std::string::npos);
  EXPECT_NE(ErrorLogText().find("Error saving file for undo purpose"), std::string::npos);
}

// The list mixes CRLF, LF and no final line end, and names a missing file, an empty file and one
// starting with a control byte besides a and b.
TEST_F(ReplaceDrivers, ReplaceBlockListFormWritesEachRecordKind) {
  const std::string a = temp_.Write("a.txt", "needle needle");
  const std::string b = temp_.Write("b.txt", "none");
  const std::string c = temp_.Write("c.txt", "");
  const std::string d = temp_.Write("d.txt", "\x02needle");
  const std::string list = temp_.Write(
      "files.sfl", a + "\r\n" + temp_.File("missing") + "\r\n" + b + "\n" + c + "\n" + d);
  const std::string result = list + ".rlt";
  SetFind("needle");
  EXPECT_EQ(
      api::ReplaceBlock_f("pin", 1, 0, 1, 0, 0, list.c_str(), result.c_str(), 0, 0, 0, 0, 0, 0), 2);
  const std::string error = ", ERROR : refer to error log file for details\r\n";
  // A failed entry gets a record without its path; the missing file, the empty c.txt and the
  // control-byte d.txt each give one, and d.txt stays unchanged.
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 2, replaced 2\r\n" + error + b + ", found 0\r\n" + error + error));
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin pin"));
  EXPECT_TRUE(SameBytes(ReadFile(d), "\x02needle"));
}

// Safe copies are asked for with no undo file named, so a.txt's copy fails and no replacement is
// made in either run.
TEST_F(ReplaceDrivers, NumberedListFormRecordsNoFailedCheckAndTheCountOnAFailedCopy) {
  const std::string a = temp_.Write("a.txt", "needle");
  const std::string d = temp_.Write("d.txt", "\x02needle");
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + d + "\r\n");
  const std::string result = list + ".rlt";
  SetFind("needle");
  EXPECT_EQ(api::ReplaceBlockNbr_f("#", 1, 0, 1, "#", 1, 1, 0, 0, 1, list.c_str(), result.c_str(),
                                   0, 0, 0, 0, 0, 0),
            0);
  // The numbered form records only a.txt's find count; d.txt, whose check fails, gets no line at
  // all.
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1\r\n"));
  EXPECT_EQ(api::ReplaceBlock_f("#", 1, 0, 1, 0, 1, list.c_str(), result.c_str(), 0, 0, 0, 0, 0, 0),
            0);
  // The plain block form appends ERROR to a.txt's count and writes a pathless error record for
  // d.txt.
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1 ERROR, refer to error log file for details\r\n" +
                                  ", ERROR : refer to error log file for details\r\n"));
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
}

// The missing file is tried once per pair, so two error records are logged while its result line
// still shows counts of 0.
TEST_F(ReplaceDrivers, ReplaceStringListFormTriesAMissingFileWithEveryPair) {
  const std::string a = temp_.Write("a.txt", "ab");
  const std::string missing = temp_.File("missing.txt");
  const std::string list = temp_.Write("files.sfl", missing + "\r\n" + a + "\r\n");
  const std::string result = list + ".rlt";
  AddPair("a", "x");
  AddPair("b", "y");
  EXPECT_EQ(api::ReplaceString_f(1, 0, 0, 0, 0, 0, 0, list.c_str(), result.c_str(), 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(result), missing + ", found 0, replaced 0\r\n" + a + ", found 2, replaced 2\r\n"));
  EXPECT_EQ(ErrorRecordCount(), 2);
  EXPECT_TRUE(SameBytes(ReadFile(a), "xy"));
}

// Answer 1 keeps the first pair in a.txt and answer 2 stops the run, yet a.txt's record is still
// written and b.txt is never touched.
TEST_F(ReplaceDrivers, AStopInAStringListRunStillWritesTheFilesRecord) {
  const std::string a = temp_.Write("a.txt", "ab");
  const std::string b = temp_.Write("b.txt", "ab");
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + b + "\r\n");
  const std::string result = list + ".rlt";
  AddPair("a", "x");
  AddPair("b", "y");
  host().prompt2_answers = {1, 2};
  EXPECT_EQ(api::ReplaceString_f(1, 0, 0, 0, 0, 1, 0, list.c_str(), result.c_str(), 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1, replaced 1\r\n"));
  EXPECT_TRUE(SameBytes(ReadFile(a), "xb"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "ab"));
}

// Missing files give a pathless error record between the found and not-found records, and the
// matched text is turned to upper case.
TEST_F(ReplaceDrivers, ChangeCaseListFormWritesTheBlockRecords) {
  const std::string a = temp_.Write("a.txt", "needle x");
  const std::string b = temp_.Write("b.txt", "none");
  const std::string list =
      temp_.Write("files.sfl", a + "\r\n" + temp_.File("missing") + "\r\n" + b + "\r\n");
  const std::string result = list + ".rlt";
  SetFind("needle");
  EXPECT_EQ(api::change_case_f(1, 0, 0, 0, 0, list.c_str(), result.c_str(), 1, 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1, replaced 1\r\n" +
                                  ", ERROR : refer to error log file for details\r\n" + b +
                                  ", found 0\r\n"));
  EXPECT_TRUE(SameBytes(ReadFile(a), "NEEDLE x"));
  EXPECT_NE(StatusTexts().find("Now changing case in file " + a + "\n"), std::string::npos);
}

// A list file that does not exist fails both list-form drivers with -1 before the undo folder is
// emptied, so the earlier run's list and copy survive.
TEST_F(ReplaceDrivers, AMistypedListFileKeepsTheLastRunsUndo) {
  UseUndo();
  AddFile("a.txt", "needle");
  SetFind("needle");
  EXPECT_EQ(Block("pin", 1), 1);
  const std::string undo = UndoListText();
  ASSERT_EQ(LineCount(undo), 1);
  const std::string result = temp_.File("files.sfl.rlt");
  EXPECT_EQ(api::ReplaceBlock_f("x", 1, 0, 0, 0, 1, temp_.File("typo.sfl").c_str(), result.c_str(),
                                0, 0, 0, 0, 0, 0),
            -1);
  EXPECT_EQ(
      api::ReplaceString_f(1, 0, 0, 0, 0, 0, 1, temp_.File("typo.sfl").c_str(), result.c_str(), 0),
      -1);
  EXPECT_EQ(UndoListText(), undo);
  const size_t tab = undo.find('\t');
  EXPECT_TRUE(std::filesystem::exists(undo.substr(tab + 1, undo.find('\t', tab + 1) - tab - 1)));
}

// With match number 1 both needles take the replace pattern's "and", giving "and and and" and 2
// replacements.
TEST_F(ReplaceDrivers, AFailedFillWritesNothing) {
  const std::string a = AddFile("a.txt", "needle and needle");
  SetFind("needle");
  ASSERT_EQ(api::set_replace_pattern("", "and", "", 0, 0, 0, 0, 0, 0), 1);
  // A negative replace-match number is refused by the fill.
  EXPECT_EQ(api::ReplaceBlock("", 1, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0), -1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle and needle"));
  EXPECT_EQ(api::ReplaceBlock("", 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(a), "and and and"));
}

// "Needle" and "needle" both count here and both become "NEEDLE".
TEST_F(ReplaceDrivers, ChangeCaseTurnsKeptMatches) {
  const std::string a = AddFile("a.txt", "Needle needle x");
  SetFind("needle");
  EXPECT_EQ(api::change_case_i(0, 0, 0, 0, 0, 1, 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(a), "NEEDLE NEEDLE x"));
  EXPECT_NE(StatusTexts().find("Now changing case in file a.txt\n"), std::string::npos);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}}));
}

// Answer 7 to the review prompt is not accepted: the run returns -1 before a.txt changes and
// before b.txt is listed, and the log names the driver.
TEST_F(ReplaceDrivers, AnInvalidAnswerFailsTheRunBeforeTheFileChanges) {
  const std::string a = AddFile("a.txt", "needle");
  AddFile("b.txt", "other");
  SetFind("needle");
  host().prompt2_answers = {7};
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
  EXPECT_NE(ErrorLogText().find("ReplaceBlock"), std::string::npos);
}

// Interrupts at the first poll of the engine after the rewrite is announced.
bool g_rewrite_announced = false;
// On the announcement of a rewrite the engine's poll counter is moved on so that its next poll
// consults the host; every status text is accepted with 1.
int32_t ArmAtRewrite(const char16_t* text) {
  if (ToUtf8(text).rfind("Now replacing in file ", 0) == 0) {
    g_rewrite_announced = true;
    PatternEngine::throttle_counters().poll = 100;
  }
  return 1;
}
// Polls before the announcement, such as the scan list's, are never interrupted.
int32_t InterruptOnceArmed() { return g_rewrite_announced ? 1 : 0; }

TEST_F(ReplaceDrivers, AnInterruptionInsideARewriteFailsTheRunAndKeepsTheFile) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string b = AddFile("b.txt", "needle");
  SetFind("needle");
  EngineCallbacks callbacks = HostRecorder::Callbacks();
  callbacks.cbShowInfo = &ArmAtRewrite;
  callbacks.cbCheckInterrupt = &InterruptOnceArmed;
  // The flag is global and outlives each test, so it is cleared before the run that reads it.
  api::SetCallBacks(&callbacks);
  g_rewrite_announced = false;
  // An interruption inside a rewrite fails the whole run with -1; a.txt is left as it was and
  // b.txt is never rewritten.
  EXPECT_EQ(Block("pin", 0), -1);
  EXPECT_TRUE(g_rewrite_announced);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "needle"));
  EXPECT_TRUE(ListOf(TV_ERROR_LIST).empty());
}

TEST_F(ReplaceDrivers, AnInterruptionBetweenFilesKeepsTheChangedFilesAndTheirCopies) {
  UseUndo();
  const std::string a = AddFile("a.txt", "needle");
  const std::string b = AddFile("b.txt", "needle");
  SetFind("needle");
  ItemList::throttle_counters().poll = 99;  // the second poll of the scan list asks
  host().interrupt_answers = {1};
  // The answer is 0 though a.txt was rewritten: the stop comes after a.txt, whose rewrite, result
  // entry and safe copy all stay.
  EXPECT_EQ(Block("pin", 1), 0);
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "needle"));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 1}}));
  EXPECT_EQ(LineCount(UndoListText()), 1);
}

TEST_F(ReplaceDrivers, AFailedRewriteListsTheFileAndGoesOn) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string b = AddFile("b.txt", "needle");
  SetFind("needle");
  FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  // Only the first rename fails, which is a.txt's rewrite; the run lists a.txt with -1 and still
  // rewrites b.txt, answering 1.
  ops.FailNth(FailingFileOps::Call::Rename, 1, EIO);
  EXPECT_EQ(Block("pin", 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "pin"));
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"b.txt", 1}}));
}

TEST_F(ReplaceDrivers, ACancelWhileTheUndoFolderIsEmptiedEndsTheRunBeforeAnyFile) {
  UseUndo();
  const std::string a = AddFile("a.txt", "needle");
  SetFind("needle");
  UndoStore::throttle_counters().poll_given = 100;  // the emptying's first poll asks the host
  host().interrupt_answers = {1};
  // The cancel comes before any file is read, so the answer is 0 and no file is listed.
  EXPECT_EQ(Block("pin", 1), 0);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
}

TEST_F(ReplaceDrivers, AnUndoFolderThatCannotBeEmptiedFailsTheRunBeforeAnyFile) {
  UseUndo();
  const std::string a = AddFile("a.txt", "needle");
  SetFind("needle");
  ASSERT_EQ(Block("pin", 1), 1);
  const std::string undo = UndoListText();
  ASSERT_EQ(api::SetPattern("", "pin", "", 0, 0, 0, 0, 0, 0), 1);
  {
    FailingFileOps ops;
    platform::ScopedFileOps scope(ops);
    // Every file operation on a path containing "/undo" is refused, so the emptying fails and the
    // run returns -1 before touching a.txt.
    ops.RefusePathsContaining("/undo");
    EXPECT_EQ(Block("needle", 0), -1);
  }
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  EXPECT_EQ(UndoListText(), undo) << "the last run's undo still describes it";
  EXPECT_NE(ErrorLogText().find("could not be emptied"), std::string::npos);
}

TEST_F(ReplaceDrivers, ACounterCarriedPastThe32BitRangeIsRefusedNotWrapped) {
  const std::string a = AddFile("a.txt", "x");
  const std::string b = AddFile("b.txt", "x");
  SetFind("x");
  // Start 2147483600, step 50: a.txt takes 2147483600, but b.txt would need 2147483650, past
  // 2147483647, so b.txt is refused and only 1 replacement counts.
  EXPECT_EQ(api::ReplaceBlockNbr("n#", 1, 0, 0, "#", 2147483600, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "n2147483600"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "x")) << "2147483650 does not fit";
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"b.txt", -1}}));
  EXPECT_NE(ErrorLogText().find(b + " was left unchanged: its numbering"), std::string::npos);

  // a.txt is written back to "x" so the pair-list driver meets the same two files and the same
  // limit.
  temp_.Write("a.txt", "x");
  AddPair("x", "X#");
  EXPECT_EQ(api::ReplaceStringNbr(1, 0, 0, 0, 0, "#", 2147483600, 50, 0, 0, 0, 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "X2147483600"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "x"));
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"b.txt", -1}}));
}

}  // namespace
}  // namespace tenvik::testing
