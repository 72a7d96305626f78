// The find and report drivers over small fixture files, with a scripted review.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_item.h"
#include "lists/item_list.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Builds the heading the report writes after each file's path and before its matches, with CRLF
// line ends and tab-separated columns, so expected reports can be assembled byte for byte.
std::string Heading() { return "\r\nNumber\tOffset\tLength\r\n------\t------\t------\r\n"; }

// Builds one match block of a report: its number, its byte offset and the byte length of `bytes`,
// then the bytes between the MATCH markers; for example, Entry(3, 14, "needle") starts
// "3\t14\t6\r\n".
std::string Entry(int number, int offset, const std::string& bytes) {
  return std::to_string(number) + "\t" + std::to_string(offset) + "\t" +
         std::to_string(bytes.size()) + "\r\n-------------MATCH-------------\r\n" + bytes +
         "\r\n-----------END MATCH-----------\r\n";
}

class FindDrivers : public DriverTest {};

// e.txt is added with false and is never entered, while a file with no bytes on disk is appended
// by hand; the answer 2 counts the matches of a.txt only, and the two failing files are the only
// error records.
TEST_F(FindDrivers, FindBlockEntersEachFileInItsList) {
  AddFile("a.txt", "x needle y needle");
  AddFile("b.txt", "nothing here");
  AddFile("c.txt", "");
  AddFile("d.txt", "\x01needle");
  AddFile("e.txt", "needle", false);
  // The item is built from a path that is never written, and state is set to 1 so the driver
  // enters it like the other listed files.
  auto missing = std::make_unique<FileItem>(temp_.File("missing.txt"));
  missing->state = 1;
  engine().scan_finder->Append(std::move(missing));
  SetFind("needle");

  EXPECT_EQ(api::FindBlock(1, 0, 1, "", 0, 0), 2);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}}));
  EXPECT_EQ(ListOf(TV_NO_MATCH_LIST), (Entries{{"b.txt", 0}, {"c.txt", 0}}));
  // Failing files are listed with -1, in the order they were entered.
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"d.txt", -1}, {"missing.txt", -1}}));
  const std::string log = ErrorLogText();
  // The record names the offending byte's position and value: the 0x01 is at position 0 of d.txt.
  EXPECT_NE(log.find("d.txt contains a non printable character at position 0 (0x1) "),
            std::string::npos);
  EXPECT_NE(log.find(temp_.File("missing.txt") + " could not be opened: No such file or directory"),
            std::string::npos);
  // Beyond the message, the log holds the step that failed and the driver that ran it.
  EXPECT_NE(log.find("loading file"), std::string::npos);
  EXPECT_NE(log.find("FindBlock"), std::string::npos);
  EXPECT_EQ(ErrorRecordCount(), 2);
}

// The driver answers 0 both with an empty list and with a list whose one entry is unselected, and
// then lists and records nothing.
TEST_F(FindDrivers, NoSelectedEntryAnswers0WithEmptyLists) {
  SetFind("needle");
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 0, 0), 0);
  AddFile("a.txt", "needle", false);
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 0, 0), 0);
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
  EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
  EXPECT_TRUE(ListOf(TV_ERROR_LIST).empty());
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(FindDrivers, StatusTextsNameTheFileInOrder) {
  AddFile("a.txt", "needle");
  SetFind("needle");
  const std::string report = temp_.File("run.rep");
  // The single answer 1 keeps the file's match when the review asks.
  host().prompt2_answers = {1};
  EXPECT_EQ(api::FindBlock(1, 0, 1, report.c_str(), 1, 0), 1);
  EXPECT_EQ(StatusTexts(),
            "Now loading file a.txt\nNow binary checking a.txt\nNow parsing file a.txt\n"
            "Preparing for display a.txt\nNow reporting to file " +
                report + "\n");
  ASSERT_EQ(host().prompts2.size(), 1u);
  // The review prompt carries the file's full path, not only its name.
  EXPECT_EQ(ToUtf8(host().prompts2[0].first), temp_.File("a.txt"));
  EXPECT_EQ(host().prompts2[0].second, 1);  // a report is open
}

// Drops the second match of the first review, keeps everything after.
int32_t DropSecondMatchOnce(const char16_t*, int32_t) {
  // The counter is static, so only the first prompt in the process drops a match; every later
  // prompt just keeps.
  static int calls = 0;
  // GetAt(1) is the second match, as positions start at 0; setting its state to 0 drops it from
  // the report.
  if (calls++ == 0) engine().find_engine->match_list().GetAt(1)->state = 0;
  return 1;
}

// "needle needle needle" matches at offsets 0, 7 and 14; with 7 dropped, a.txt reports entries 1
// and 3, and b.txt's one match, at offset 2, is numbered 3; the answer 3 counts the two kept
// matches plus b.txt's.
TEST_F(FindDrivers, ReportNumbersCountDroppedMatches) {
  const std::string a = AddFile("a.txt", "needle needle needle");
  const std::string b = AddFile("b.txt", "a needle");
  SetFind("needle");
  EngineCallbacks callbacks = HostRecorder::Callbacks();
  callbacks.cbPrompt2 = &DropSecondMatchOnce;
  api::SetCallBacks(&callbacks);
  const std::string report = temp_.File("run.rep");

  EXPECT_EQ(api::FindBlock(1, 0, 0, report.c_str(), 1, 0), 3);
  EXPECT_TRUE(SameBytes(ReadFile(report), a + "\r\n" + Heading() + Entry(1, 0, "needle") +
                                  Entry(3, 14, "needle") + "\r\n" + b + "\r\n" + Heading() +
                                  Entry(3, 2, "needle") + "\r\n"));
}

// One review scenario: the answers fed to the prompts in order, the expected driver answer and
// result list, how many prompts were shown, and whether an "Invalid option" record is expected.
struct DecisionCase {
  const char* label;
  std::deque<int32_t> answers;
  int32_t result;
  Entries result_list;
  size_t prompts;
  bool invalid_recorded;
};

// Lets gtest print a case by its label alone.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.label; }

class FindBlockDecisions : public DriverTest, public ::testing::WithParamInterface<DecisionCase> {};

// Each of the two files holds one match and is reviewed on its own; an answer of 0 drops that
// file, 1 keeps it, 2 stops the run, 3 keeps it and every later file without asking again, and any
// other value fails the run.
TEST_P(FindBlockDecisions, ActOnTheReviewAnswer) {
  AddFile("a.txt", "needle");
  AddFile("b.txt", "needle");
  SetFind("needle");
  host().prompt2_answers = GetParam().answers;
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 1, 0), GetParam().result);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), GetParam().result_list);
  EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
  EXPECT_EQ(host().prompts2.size(), GetParam().prompts);
  const std::string log = ErrorLogText();
  EXPECT_EQ(log.find("Invalid option") != std::string::npos, GetParam().invalid_recorded);
  if (GetParam().invalid_recorded) {
    EXPECT_NE(log.find("Prompting user option"), std::string::npos);
  }
}

// For example, keep_then_stop keeps a.txt on the first answer 1, then 2 stops before b.txt is
// listed, giving the answer 1 after two prompts; an invalid answer, even after a keep, empties the
// result list and answers -1.
INSTANTIATE_TEST_SUITE_P(
    Answers, FindBlockDecisions,
    ::testing::Values(DecisionCase{"drop_then_keep", {0, 1}, 1, {{"b.txt", 1}}, 2, false},
                      DecisionCase{"keep_both", {1, 1}, 2, {{"a.txt", 1}, {"b.txt", 1}}, 2, false},
                      DecisionCase{"stop", {2}, 0, {}, 1, false},
                      DecisionCase{"keep_then_stop", {1, 2}, 1, {{"a.txt", 1}}, 2, false},
                      DecisionCase{"keep_all", {3}, 2, {{"a.txt", 1}, {"b.txt", 1}}, 1, false},
                      DecisionCase{"invalid", {7}, -1, {}, 1, true},
                      DecisionCase{"invalid_after_keep", {1, -1}, -1, {}, 2, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Each pair is reviewed on its own: answer 0 drops the "needle" pair's matches, answer 1 keeps
// "hay", so the answer is 1.
TEST_F(FindDrivers, FindStringDropsOnlyThePairAnswered0) {
  AddFile("a.txt", "needle hay needle");
  AddPair("needle", "");
  AddPair("hay", "");
  host().prompt2_answers = {0, 1};
  EXPECT_EQ(api::FindString(1, 0, 0, "", 0, 0, 1, 0), 1);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 1}}));
  EXPECT_EQ(host().prompts2.size(), 2u);
}

// Matches of every selected pair share one heading, numbered 1 and 2 by offset; b.txt gets its
// path and a blank line with no heading, and the unselected "unused" pair is never searched.
TEST_F(FindDrivers, FindStringReportsEveryPairOfAFile) {
  const std::string a = AddFile("a.txt", "needle hay");
  const std::string b = AddFile("b.txt", "nothing");
  AddPair("needle", "");
  AddPair("hay", "");
  AddPair("unused", "", false);
  const std::string report = temp_.File("run.rep");
  EXPECT_EQ(api::FindString(1, 0, 0, report.c_str(), 0, 0, 0, 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(report), a + "\r\n" + Heading() + Entry(1, 0, "needle") + Entry(2, 7, "hay") +
                                  "\r\n" + b + "\r\n" + "\r\n"));
  EXPECT_EQ(ListOf(TV_NO_MATCH_LIST), (Entries{{"b.txt", 0}}));
}

// With no selected pair nothing matches: the answer is 0 and the report holds only the path line.
TEST_F(FindDrivers, FindStringWithoutSelectedPairsOnlyListsThePaths) {
  const std::string a = AddFile("a.txt", "needle");
  AddPair("needle", "", false);
  const std::string report = temp_.File("run.rep");
  EXPECT_EQ(api::FindString(1, 0, 0, report.c_str(), 0, 0, 0, 0), 0);
  EXPECT_EQ(ListOf(TV_NO_MATCH_LIST), (Entries{{"a.txt", 0}}));
  EXPECT_TRUE(SameBytes(ReadFile(report), a + "\r\n"));
}

// The check for an empty find text covers unselected pairs too, so the run answers -1 before
// listing any file.
TEST_F(FindDrivers, APairWithoutFindTextFailsTheRunEvenUnselected) {
  AddFile("a.txt", "needle");
  AddPair("needle", "");
  AddPair("", "x", false);
  EXPECT_EQ(api::FindString(1, 0, 0, "", 0, 0, 0, 0), -1);
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
  EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
}

// The list file names a.txt, a missing file and b.txt; the missing one is only recorded, and the
// result file gets one "path, found N" line for each file read, leaving the result list empty.
TEST_F(FindDrivers, FindBlockListFormWritesTheResultFile) {
  const std::string a = temp_.Write("a.txt", "needle needle");
  const std::string b = temp_.Write("b.txt", "none");
  const std::string missing = temp_.File("missing.txt");
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + missing + "\r\n" + b);
  const std::string result = list + ".rlt";
  SetFind("needle");
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), result.c_str(), 0), 2);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 2\r\n" + b + ", found 0\r\n"));
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
  EXPECT_NE(ErrorLogText().find(missing + " could not be opened: No such file or directory"),
            std::string::npos);
  EXPECT_NE(StatusTexts().find("Now loading file " + a), std::string::npos);
}

TEST_F(FindDrivers, FindStringListFormStillRecordsTheFileStoppedIn) {
  const std::string a = temp_.Write("a.txt", "needle hay");
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + a + "\r\n");
  const std::string result = list + ".rlt";
  AddPair("needle", "");
  AddPair("hay", "");
  host().prompt2_answers = {1, 2};
  EXPECT_EQ(api::FindString_f(1, 0, 0, "", 0, 0, 1, list.c_str(), result.c_str(), 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1\r\n"));
}

// One interrupt poll, made at the second line, is answered 1 and stops the run; the answer is then
// 0 though a.txt matched, and only the first line reaches the result file.
TEST_F(FindDrivers, AListFileRunAsksTheHostAtEverySecondLine) {
  const std::string a = temp_.Write("a.txt", "needle");
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + a + "\r\n" + a + "\r\n");
  const std::string result = list + ".rlt";
  SetFind("needle");
  host().interrupt_answers = {1};
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), result.c_str(), 0), 0);
  EXPECT_EQ(host().interrupt_polls, 1);
  EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 1\r\n"));
}

// The second read of the list file fails with EIO, so the run answers -1 even though no listed
// name could be opened.
TEST_F(FindDrivers, AListFileThatCannotBeReadToItsEndFailsTheRun) {
  // Lines naming no file, more than one read of the list file long.
  std::string lines;
  while (lines.size() < 100000) lines += "/no/such/folder/" + std::string(80, 'x') + "\r\n";
  // The list is written before the failing file operations are installed, so only the run's reads
  // see them.
  const std::string list = temp_.Write("files.sfl", lines);
  SetFind("needle");
  FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  ops.FailNth(FailingFileOps::Call::Read, 2, EIO);
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), (list + ".rlt").c_str(), 0), -1);
}

// A null list name, an empty result name and a missing list file each answer -1 without a record;
// only a result file that cannot be made leaves one record.
TEST_F(FindDrivers, ListFormsRefuseMissingNamesAndFiles) {
  SetFind("needle");
  const std::string list = temp_.Write("files.sfl", "");
  const std::string result = temp_.File("files.sfl.rlt");
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, nullptr, result.c_str(), 0), -1);
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), "", 0), -1);
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, temp_.File("nope.sfl").c_str(), result.c_str(), 0),
            -1);
  EXPECT_EQ(ErrorRecordCount(), 0);
  // A result file that cannot be made is told, as every output is.
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), temp_.File("no/dir.rlt").c_str(), 0),
            -1);
  EXPECT_EQ(ErrorRecordCount(), 1);
  // An empty list file answers 0 and leaves an empty result file.
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), result.c_str(), 0), 0);
  EXPECT_TRUE(SameBytes(ReadFile(result), ""));
}

// Both a result file and a report that name the list file are refused with -1; the list keeps its
// bytes and no result file is made.
TEST_F(FindDrivers, ResultOrReportFilesNamingTheListFileAreRefused) {
  const std::string a = temp_.Write("a.txt", "needle");
  const std::string list = temp_.Write("files.sfl", a + "\r\n");
  SetFind("needle");
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), list.c_str(), 0), -1);
  EXPECT_TRUE(SameBytes(ReadFile(list), a + "\r\n"));
  const std::string result = list + ".rlt";
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, list.c_str(), 0, list.c_str(), result.c_str(), 0), -1);
  EXPECT_TRUE(SameBytes(ReadFile(list), a + "\r\n"));
  EXPECT_FALSE(std::filesystem::exists(result));
}

// The report is written through the link into its target, and the link is left a link.
TEST_F(FindDrivers, AReportThroughASymbolicLinkKeepsTheLink) {
  AddFile("a.txt", "needle");
  SetFind("needle");
  const std::string target = temp_.Write("reports/run.rep", "old");
  const std::string link = temp_.File("run.rep");
  std::filesystem::create_symlink(target, link);
  EXPECT_EQ(api::FindBlock(1, 0, 0, link.c_str(), 0, 0), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(ReadFile(target).find("-------------MATCH-------------"), std::string::npos);
}

// A report path in a folder that does not exist is not fatal: the run still answers 1 and lists
// a.txt.
TEST_F(FindDrivers, AReportThatCannotBeMadeLeavesTheRunGoing) {
  AddFile("a.txt", "needle");
  SetFind("needle");
  EXPECT_EQ(api::FindBlock(1, 0, 0, temp_.File("no/such/run.rep").c_str(), 0, 0), 1);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 1}}));
}

// A report naming the scanned file is refused with a record, a.txt keeps its bytes, and no other
// file is left in the folder.
TEST_F(FindDrivers, AReportNamingAScannedFileLeavesThatFileWhole) {
  const std::string a = AddFile("a.txt", "needle");
  SetFind("needle");
  EXPECT_EQ(api::FindBlock(1, 0, 0, a.c_str(), 0, 0), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_NE(ErrorLogText().find(a + " could not be written"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()),
                          std::filesystem::directory_iterator()),
            2);  // a.txt and the error log
}

// The interruption, answered 1, stops the run after a.txt, so the answer is 0 while a.txt stays in
// the result list.
TEST_F(FindDrivers, AnInterruptionBetweenFilesKeepsTheFilesDone) {
  AddFile("a.txt", "needle");
  AddFile("b.txt", "needle");
  SetFind("needle");
  ItemList::throttle_counters().poll = 99;  // the second poll of the scan list asks
  host().interrupt_answers = {1};
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 0, 0), 0);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 1}}));
}

// "<b>" occurs twice in a.txt, giving the answer 2; every file, b.txt with 0 included, goes to the
// result list, and the no-match list stays empty.
TEST_F(FindDrivers, FindExcludedAreaCountsTheExclusionMatches) {
  const std::string a = AddFile("a.txt", "<b> and <b>");
  AddFile("b.txt", "none");
  SetExclusion("<b>");
  const std::string report = temp_.File("run.rep");
  EXPECT_EQ(api::FindExcludedArea(1, 0, 0, report.c_str()), 2);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}, {"b.txt", 0}}));
  EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
  // Only the report's start is compared: a.txt's path, CRLF and the heading.
  EXPECT_EQ(ReadFile(report).substr(0, a.size() + 2 + Heading().size()), a + "\r\n" + Heading());
}

// With no exclusion pattern the run fails on a.txt, answering -1, yet a.txt is already listed with
// 0.
TEST_F(FindDrivers, FindExcludedAreaWithoutAPatternFailsAtTheFirstFile) {
  AddFile("a.txt", "text");
  EXPECT_EQ(api::FindExcludedArea(1, 0, 0, ""), -1);
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 0}}));
}

// After Terminate every driver answers -1; Initialize, answering 1, gives the later steps an
// engine again.
TEST_F(FindDrivers, DriversRefuseAnEngineNotInitialised) {
  api::Terminate();
  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 0, 0), -1);
  EXPECT_EQ(api::FindString(1, 0, 0, "", 0, 0, 0, 0), -1);
  EXPECT_EQ(api::FindExcludedArea(1, 0, 0, ""), -1);
  EXPECT_EQ(api::ReplaceBlock("x", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
  ASSERT_EQ(api::Initialize(), 1);
}

}  // namespace
}  // namespace tenvik::testing
