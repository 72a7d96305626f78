// The list-file drivers refuse list files that are no regular file, and
// runs whose list, result, report and error files are not all different.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Run = std::function<int32_t(const char* list, const char* result)>;

// One row of the table: label names the test and prints the row, and run calls one list-file entry
// point with only the list and result paths left open, its other arguments fixed by the lambda.
struct ListDriver {
  const char* label;
  Run run;
};
// Lets gtest print a row by its label instead of dumping the struct's bytes.
void PrintTo(const ListDriver& d, std::ostream* os) { *os << d.label; }

class ListFileDrivers : public DriverTest, public ::testing::WithParamInterface<ListDriver> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // a.txt holds "needle", so any driver that got as far as the listed file would find or change
    // it; the last check of each test relies on this.
    a_ = temp_.Write("a.txt", "needle");
    // The list names a.txt on one CRLF-ended line.
    list_ = temp_.Write("files.sfl", a_ + "\r\n");
    // The result path is the list's path plus ".rlt"; the tests check that a refused run never
    // creates it.
    result_ = list_ + ".rlt";
    SetFind("needle");
    // The pair gives the replace drivers something to write, so a run that was not refused would
    // change a.txt.
    AddPair("needle", "pin");
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  // The paths are held by the caller, so their c_str pointers stay valid for the whole call.
  int32_t Run(const std::string& list, const std::string& result) {
    return GetParam().run(list.c_str(), result.c_str());
  }

  std::string a_, list_, result_;
};

TEST_P(ListFileDrivers, RefuseAListFileThatIsNoRegularFile) {
  const std::string fifo = temp_.File("fifo.sfl");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Three kinds that are not regular files: a FIFO, whose open for reading could wait for a
  // writer, a character device with no end, and the temp folder itself.
  for (const std::string& list : {fifo, std::string("/dev/zero"), temp_.path().string()}) {
    SCOPED_TRACE(list);
    EXPECT_EQ(Run(list, result_), -1);  // at once: nothing is opened
    // The result file is checked on each pass, so a refusal of any one kind that still created it
    // is caught.
    EXPECT_FALSE(std::filesystem::exists(result_));
  }
  // a.txt is unchanged, so no driver reached the files listed.
  EXPECT_TRUE(SameBytes(ReadFile(a_), "needle"));
}

TEST_P(ListFileDrivers, RefuseAResultOrErrorFileThatIsTheListFile) {
  const std::string list_text = ReadFile(list_);
  // Passing the list as the result is the first clash; the refusal goes to the error log set by
  // the fixture.
  EXPECT_EQ(Run(list_, list_), -1);
  EXPECT_NE(ErrorLogText().find("The list file and the result file are the same file"),
            std::string::npos);
  // The refusal is recorded where every record goes, after the list's lines:
  // the run never reads them.
  ASSERT_EQ(api::SetErrorFile(list_.c_str()), 1);
  EXPECT_EQ(Run(list_, result_), -1);
  const std::string list_after = ReadFile(list_);
  // The list's earlier lines are still its prefix, so the refusal was only appended after them.
  EXPECT_TRUE(list_after.starts_with(list_text));
  EXPECT_NE(list_after.find("The list file and the error file are the same file"),
            std::string::npos);
  // The error file is moved back off the list to a new file, and its text is taken before the run.
  const std::string error_file = temp_.File("Error.log");
  ASSERT_EQ(api::SetErrorFile(error_file.c_str()), 1);
  const std::string log = ReadFile(error_file);
  // The error file is passed as the result this time, so the third clash is result against error
  // file.
  EXPECT_EQ(Run(list_, error_file), -1);
  EXPECT_TRUE(ReadFile(error_file).starts_with(log)) << "the error file is only appended to";
  EXPECT_NE(ErrorLogText().find(error_file + " was not written: it is the error file"),
            std::string::npos);
  EXPECT_TRUE(SameBytes(ReadFile(a_), "needle"));
  EXPECT_FALSE(std::filesystem::exists(result_));
}

// Seven rows, one per list-file driver; the labels are plain identifiers, so they serve as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFileDrivers,
    ::testing::Values(
        ListDriver{"FindBlock_f",
                   [](const char* list, const char* result) {
                     return api::FindBlock_f(1, 0, 0, "", 0, list, result, 0);
                   }},
        ListDriver{"FindString_f",
                   [](const char* list, const char* result) {
                     return api::FindString_f(1, 0, 0, "", 0, 0, 0, list, result, 0);
                   }},
        ListDriver{"ReplaceBlock_f",
                   [](const char* list, const char* result) {
                     return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 1, list, result, 0, 0, 0, 0, 0,
                                                0);
                   }},
        ListDriver{"ReplaceBlockNbr_f",
                   [](const char* list, const char* result) {
                     return api::ReplaceBlockNbr_f("pin#", 1, 0, 0, "#", 1, 1, 0, 0, 1, list,
                                                   result, 0, 0, 0, 0, 0, 0);
                   }},
        ListDriver{"ReplaceString_f",
                   [](const char* list, const char* result) {
                     return api::ReplaceString_f(1, 0, 0, 0, 0, 0, 1, list, result, 0);
                   }},
        ListDriver{"ReplaceStringNbr_f",
                   [](const char* list, const char* result) {
                     return api::ReplaceStringNbr_f(1, 0, 0, 0, 0, "#", 1, 1, 0, 0, 1, list,
                                                    result, 0);
                   }},
        ListDriver{"change_case_f",
                   [](const char* list, const char* result) {
                     return api::change_case_f(1, 0, 0, 0, 1, list, result, 1, 0);
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

// A clash of the report file: report picks whether the list or the result path is passed again as
// the report.
struct ReportClash {
  const char* label;
  const char* report;  // "list" or "result"
};
void PrintTo(const ReportClash& c, std::ostream* os) { *os << c.label; }

class ReportClashes : public DriverTest, public ::testing::WithParamInterface<ReportClash> {};

TEST_P(ReportClashes, RefuseTheRunAndLeaveEveryFileWhole) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string list = temp_.Write("files.sfl", a + "\r\n");
  // The result file exists beforehand, so the last check can tell that no refused run wrote it.
  const std::string result = temp_.Write("files.sfl.rlt", "old result\r\n");
  api::SetErrorFile(temp_.Write("Error.log", "old record\r\n").c_str());
  SetFind("needle");
  const std::string which = GetParam().report;
  // Any label other than "list" takes the result path.
  const std::string report = which == "list" ? list : result;
  const std::string before = ReadFile(report);
  // The report path goes in as the fourth argument; both drivers are run in turn and each must
  // refuse.
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, report.c_str(), 0, list.c_str(), result.c_str(), 0), -1);
  EXPECT_EQ(api::FindString_f(1, 0, 0, report.c_str(), 0, 0, 0, list.c_str(), result.c_str(), 0),
            -1);
  EXPECT_TRUE(SameBytes(ReadFile(report), before));
  // Only the words both clashes share are looked for, so one check serves both rows.
  EXPECT_NE(ErrorLogText().find("are the same file"), std::string::npos);
  EXPECT_TRUE(SameBytes(ReadFile(result), "old result\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, ReportClashes,
                         ::testing::Values(ReportClash{"ReportIsTheListFile", "list"},
                                           ReportClash{"ReportIsTheResultFile", "result"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
