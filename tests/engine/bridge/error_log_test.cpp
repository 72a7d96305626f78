#include "bridge/error_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "api/exports.h"
#include "state/engine.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

using testing::EngineTest;
using testing::ReadFile;

TEST(ErrorLogRecord, LayoutWithCrLfLineEnds) {
  std::tm t{};
  t.tm_year = 2006 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ(ErrorLog::FormatRecord(t, "boom", "Doing it", "Main", "Routine"),
            "2006/03/07-09:05:03\r\n\r\n"
            "  message  : boom\r\n"
            "  context  : Doing it\r\n"
            "  module   : Main\r\n"
            "  routine  : Routine\r\n\r\n");
}

TEST(ErrorLogRecord, FirstLineIsTheLocalTimeOfWriting) {
  testing::TempDir dir;
  ErrorLog log;
  log.SetFile(dir.File("Error.log"));
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(log.Write("m", "c", "Main", "r"), 1);
  std::tm t{};
  gmtime_r(&before, &t);
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "%04d/%02d/%02d-", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday);
  EXPECT_EQ(ReadFile(dir.File("Error.log")).rfind(prefix, 0), 0u);
}

TEST(ErrorLogRecord, NewFileIsPrivateAndRecordsAreAppended) {
  testing::TempDir dir;
  ErrorLog log;
  log.SetFile(dir.File("Error.log"));
  ASSERT_EQ(log.Write("one", "", "Main", "r"), 1);
  ASSERT_EQ(log.Write("two", "", "Main", "r"), 1);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("Error.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = ReadFile(dir.File("Error.log"));
  EXPECT_LT(text.find("message  : one"), text.find("message  : two"));
  EXPECT_NE(text.find("  context  : \r\n"), std::string::npos) << "an empty text is written";
}

TEST(ErrorLogRecord, RefusesMissingTextsAndUnnamedOrUnwritableFiles) {
  testing::TempDir dir;
  ErrorLog log;
  EXPECT_EQ(log.Write("m", "c", "Main", "r"), -1);
  log.SetFile(dir.File("Error.log"));
  EXPECT_EQ(log.Write(nullptr, "c", "Main", "r"), -1);
  log.SetFile(dir.File("no/such/folder/Error.log"));
  EXPECT_EQ(log.Write("m", "c", "Main", "r"), -1);
}

class ErrorFileTest : public EngineTest {};

TEST_F(ErrorFileTest, EmptyNameAfterAValidOneWritesNothing) {
  api::GetCount(11, -1);
  const std::string before = ErrorLogText();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(api::SetErrorFile(""), 1);
  api::GetCount(11, -1);
  EXPECT_EQ(ErrorLogText(), before);
  EXPECT_EQ(LogError("m", "c", "r"), -1);
}

TEST_F(ErrorFileTest, NullNameChangesNothing) {
  EXPECT_EQ(api::SetErrorFile(nullptr), 1);
  api::GetCount(11, -1);
  EXPECT_EQ(ErrorRecordCount(), 1);
}

}  // namespace
}  // namespace tenvik
