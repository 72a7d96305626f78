// The report and result files of a run, byte for byte, and the safety of
// the file they replace.
#include <gtest/gtest.h>

#include <filesystem>

#include "drivers/report_file.h"
#include "drivers/result_file.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace tenvik::drivers {
namespace {

using tenvik::testing::EntriesIn;
using tenvik::testing::FailingFileOps;
using tenvik::testing::ReadFile;
using tenvik::testing::TempDir;

// The expected bytes show each entry's row carrying its number, its offset and the length of its
// text: 3 for "abc", 4 for "x\r\ny". The text's own line ends are copied as written.
TEST(ReportFile, WritesTheBlockOfAFileByteForByte) {
  TempDir dir;
  ReportFile report;
  ASSERT_TRUE(report.Create(dir.File("run.rep").c_str(), "test"));
  report.WritePath("/data/a.txt");
  // In the expected bytes, the heading begins with an empty line, so the path line and the column
  // titles are set apart.
  report.WriteHeading();
  report.WriteEntry(1, 4, "abc");
  report.WriteEntry(3, 10, "x\r\ny");
  // WriteLineEnd gives the single "\r\n" between the last END MATCH line and the next path.
  report.WriteLineEnd();
  report.WritePath("/data/b.txt");
  // Close answers an empty string when all went well. The file is read only after Close.
  EXPECT_EQ(report.file().Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(dir.File("run.rep")), "/data/a.txt\r\n"
            "\r\nNumber\tOffset\tLength\r\n------\t------\t------\r\n"
            "1\t4\t3\r\n-------------MATCH-------------\r\nabc\r\n"
            "-----------END MATCH-----------\r\n"
            "3\t10\t4\r\n-------------MATCH-------------\r\nx\r\ny\r\n"
            "-----------END MATCH-----------\r\n"
            "\r\n"
            "/data/b.txt\r\n"));
  // One entry means only the report itself is left in the folder.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReportFile, NoNameAsksForNoReportAndAMissingFolderCannotBeCreated) {
  TempDir dir;
  ReportFile report;
  EXPECT_FALSE(report.Create(nullptr, "test"));
  EXPECT_FALSE(report.Create("", "test"));
  EXPECT_FALSE(report.Create(dir.File("missing/run.rep").c_str(), "test"));
  // A path that names an existing folder is refused like a missing one, and none of the four calls
  // leaves the report open.
  EXPECT_FALSE(report.Create(dir.path().c_str(), "test"));
  EXPECT_FALSE(report.is_open());
}

TEST(ResultFile, WritesEachRecordKind) {
  TempDir dir;
  ResultFile result;
  ASSERT_TRUE(result.Create(dir.File("list.sfl.rlt").c_str(), "test"));
  result.WriteFound("/d/a.txt", 2);
  result.WriteFoundReplaced("/d/b.txt", 3, 3);
  // A load error names no path, so its line starts with the comma.
  result.WriteLoadError();
  // Here ERROR follows the count with no comma before it, unlike the load error's ", ERROR :".
  result.WriteSafeCopyError("/d/c.txt", 1);
  EXPECT_EQ(result.file().Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(dir.File("list.sfl.rlt")), "/d/a.txt, found 2\r\n"
            "/d/b.txt, found 3, replaced 3\r\n"
            ", ERROR : refer to error log file for details\r\n"
            "/d/c.txt, found 1 ERROR, refer to error log file for details\r\n"));
}

TEST(OutputFile, ReplacesTheTargetOnlyWhenClosed) {
  TempDir dir;
  const std::string target = dir.Write("run.rep", "old report");
  writers::OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  file.Append("new");
  // Before Close, the target still holds its old content.
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "old report"));
  EXPECT_EQ(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "new"));
}

TEST(OutputFile, LeavesATargetThatTheRunSearchedAsItWas) {
  TempDir dir;
  const std::string target = dir.Write("data.txt", "precious");
  writers::OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  file.Append("report text");
  file.NoteSearched(dir.File("other.txt"));
  EXPECT_FALSE(file.target_searched());
  // A spelling of the target with "/./" in it still counts as the target, while another file in
  // the same folder does not.
  file.NoteSearched(dir.path().string() + "/./data.txt");
  EXPECT_TRUE(file.target_searched());
  // With its target searched, Close answers a reason and leaves the target as it was. The single
  // entry shows the new text was not left beside it.
  EXPECT_NE(file.Close(), "");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "precious"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(OutputFile, AFailedWriteKeepsTheOldTargetAndNamesTheReason) {
  TempDir dir;
  const std::string target = dir.Write("run.rep", "old report");
  FailingFileOps ops;
  platform::ScopedFileOps scope(ops);
  writers::OutputFile file;
  ASSERT_TRUE(file.Create(target, "test"));
  // Armed once Create has succeeded. ENOSPC's standard message holds the word "space", which
  // Close's answer is checked for.
  ops.FailNth(FailingFileOps::Call::Write, 1, ENOSPC);
  file.Append("new");
  EXPECT_NE(file.Close().find("space"), std::string::npos);
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "old report"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace tenvik::drivers
