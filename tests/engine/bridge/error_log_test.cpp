/*
 * Tests ErrorLog: the CRLF layout of a record, the ShownInRecord escaping (checked by parsing it
 * back), file mode and appending, refused writes, lock-free writes matched against the local time
 * in several zones, CalendarOf against gmtime, and SetErrorFile's empty and null names through the
 * api.
 */
#include "bridge/error_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "api/exports.h"
#include "state/engine.h"
#include "support/engine_fixture.h"
#include "tenvik130/record_text.h"
#include "text/time_stamp.h"

namespace tenvik {
namespace {

using testing::EngineTest;
using testing::ReadFile;

TEST(ErrorLogRecord, LayoutWithCrLfLineEnds) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so these values print as 2006/03/07.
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

// Every field of a record stays on its line, whatever the texts hold.
TEST(ErrorLogRecord, ControlBytesInAnyFieldStayOnTheFieldsLine) {
  // An all-zero tm prints as 1900/01/00: year 0 plus 1900, month 0 plus 1, and day 0 as it is.
  const std::tm t{};
  EXPECT_EQ(ErrorLog::FormatRecord(t, "/d/a\nb.txt could not be opened", "ctx\r", "Main",
                                   "Rou\x1btine"),
            "1900/01/00-00:00:00\r\n\r\n"
            "  message  : /d/a^Jb.txt could not be opened\r\n"
            "  context  : ctx^M\r\n"
            "  module   : Main\r\n"
            "  routine  : Rou^[tine\r\n\r\n");
}

struct Shown {
  const char* label;
  std::string text;
  std::string shown;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.label; }

// The reading the rule promises: "\\" and "\^" a backslash and a caret,
// "^X" a control byte, anything else itself.
std::string ReadBack(const std::string& shown) {
  std::string text;
  for (size_t i = 0; i < shown.size(); ++i) {
    // A trailing lone backslash or caret has no partner, so it is kept as itself.
    const bool pair = i + 1 < shown.size();
    if (pair && shown[i] == '\\' && (shown[i + 1] == '\\' || shown[i + 1] == '^')) {
      text += shown[++i];
    } else if (pair && shown[i] == '^') {
      // XOR 0x40 maps the letter back to its control byte: 'J' (0x4A) becomes line feed (0x0A),
      // and '?' (0x3F) becomes delete (0x7F).
      text += static_cast<char>(shown[++i] ^ 0x40);
    } else {
      text += shown[i];
    }
  }
  return text;
}

class ShownInRecordTable : public ::testing::TestWithParam<Shown> {};

TEST_P(ShownInRecordTable, ShowsEachByteOnOneLineAndReadsBack) {
  const std::string shown = ShownInRecord(GetParam().text);
  EXPECT_EQ(shown, GetParam().shown);
  // The shown text holds no CR or LF, so a field can never split a record's line.
  EXPECT_EQ(shown.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(ReadBack(shown), GetParam().text);
}

// A literal "^J" is written "\^J" so it does not read back as a control byte. A backslash doubles
// only before a backslash, a caret or a control byte: a, \, \, b shows as a, \, \, \, b.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownInRecordTable,
    ::testing::Values(
        Shown{"plain_path", "/home/u/a b.txt", "/home/u/a b.txt"},
        Shown{"line_feed", "/d/a\nb", "/d/a^Jb"},
        Shown{"carriage_return_line_feed", "/d/a\r\nb", "/d/a^M^Jb"},
        Shown{"tab_stays", "only\tthree", "only\tthree"},
        Shown{"escape_and_delete", "a\x1b[1m\x7f", "a^[[1m^?"},
        Shown{"vertical_tab_and_form_feed", "a\x0b\x0c", "a^K^L"},
        Shown{"a_caret_form_written_out", "/d/a^Jb", "/d/a\\^Jb"},
        Shown{"backslash_before_a_plain_byte", "C:\\dir", "C:\\dir"},
        Shown{"backslash_before_a_caret", "a\\^J", "a\\\\\\^J"},
        Shown{"backslash_before_a_line_feed", "a\\\n", "a\\\\^J"},
        Shown{"backslashes_in_a_row", "a\\\\b", "a\\\\\\b"},
        Shown{"utf8_stays", "/d/\xc3\xa9t\xc3\xa9", "/d/\xc3\xa9t\xc3\xa9"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ErrorLogRecord, FirstLineIsTheLocalTimeOfWriting) {
  testing::TempDir dir;
  ErrorLog log;
  log.SetFile(dir.File("Error.log"));
  // With TZ set to UTC, the local time of writing matches gmtime of the moment taken before it;
  // only the date prefix is compared.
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
  // A new log file is created readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = ReadFile(dir.File("Error.log"));
  EXPECT_LT(text.find("message  : one"), text.find("message  : two"));
  EXPECT_NE(text.find("  context  : \r\n"), std::string::npos) << "an empty text is written";
}

TEST(ErrorLogRecord, RefusesMissingTextsAndUnnamedOrUnwritableFiles) {
  testing::TempDir dir;
  ErrorLog log;
  // With no file set, Write refuses with -1, as it does for a null message and for a missing
  // folder.
  EXPECT_EQ(log.Write("m", "c", "Main", "r"), -1);
  log.SetFile(dir.File("Error.log"));
  EXPECT_EQ(log.Write(nullptr, "c", "Main", "r"), -1);
  log.SetFile(dir.File("no/such/folder/Error.log"));
  EXPECT_EQ(log.Write("m", "c", "Main", "r"), -1);
}

// The record a child forked during a call writes, without the C library's
// locks: the same text, its time the local time at the offset from UTC the
// engine last found (here as the file was named), to the second, in a zone
// east of UTC, one west, and one with a half-hour offset.
TEST(ErrorLogRecord, WrittenWithoutLocksItIsTheSameRecordAtTheLocalTime) {
  // POSIX TZ offsets are inverted in sign, so "JST-9" is UTC+9 and "EST5" is UTC-5.
  for (const char* zone : {"UTC", "JST-9", "EST5", "IST-5:30"}) {
    testing::TempDir dir;
    setenv("TZ", zone, 1);
    tzset();
    ErrorLog log;
    log.SetFile(dir.File("Error.log"));
    std::string written, expected;
    // Both within one second, or once more.
    for (int attempt = 0; attempt < 5 && (expected.empty() || written != expected); ++attempt) {
      // Records are appended, so the file is removed first to make each attempt read exactly one
      // record.
      std::remove(dir.File("Error.log").c_str());
      // This time is taken before the write; if a second ticks between them, the texts differ and
      // the loop tries again.
      const std::tm now = LocalTimeNow();
      ASSERT_EQ(log.WriteWithoutLocks("m\n", "c", "Main", "r"), 1);
      expected = ErrorLog::FormatRecord(now, "m\n", "c", "Main", "r");
      written = ReadFile(dir.File("Error.log"));
    }
    EXPECT_EQ(written, expected) << zone;
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

// The calendar arithmetic of that time, against the C library's, across
// leap days, century years and the limits of four-digit years.
TEST(ErrorLogRecord, CalendarWithoutLocksAgreesWithTheLibrary) {
  // -1 is the last second before the epoch. 951868799 is the end of 2000-02-29, 4107542400 is
  // 2100-03-01 because 2100 is no leap year, 1709251199 ends 2024-02-29, and 1735689599 ends
  // 2024's 366th day.
  for (const long long seconds :
       {0LL, -1LL, 59LL, 86399LL, 951782400LL /* 2000-02-29 */, 951868799LL,
        4107542399LL /* 2100-02-28 23:59:59 */, 4107542400LL, 1709251199LL, 1735689599LL,
        -2208988800LL /* 1900-01-01 */, -62135596800LL /* 0001-01-01 */,
        253402300799LL /* 9999-12-31 23:59:59 */}) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm library{};
    ASSERT_NE(gmtime_r(&t, &library), nullptr);
    const std::tm ours = CalendarOf(seconds);
    // Comparing through FormatTimeStamp checks only the fields a record prints.
    EXPECT_EQ(FormatTimeStamp(ours), FormatTimeStamp(library)) << seconds;
  }
}

class ErrorFileTest : public EngineTest {};

TEST_F(ErrorFileTest, EmptyNameAfterAValidOneWritesNothing) {
  api::GetCount(11, -1);
  const std::string before = ErrorLogText();
  // This call leaves a record in the log, as the assertion requires.
  ASSERT_FALSE(before.empty());
  // An empty name is accepted with 1, yet it stops logging: later errors add nothing, and LogError
  // answers -1.
  EXPECT_EQ(api::SetErrorFile(""), 1);
  api::GetCount(11, -1);
  EXPECT_EQ(ErrorLogText(), before);
  EXPECT_EQ(LogError("m", "c", "r"), -1);
}

TEST_F(ErrorFileTest, NullNameChangesNothing) {
  // A null name keeps the file already set, so the next error is still recorded.
  EXPECT_EQ(api::SetErrorFile(nullptr), 1);
  api::GetCount(11, -1);
  EXPECT_EQ(ErrorRecordCount(), 1);
}

}  // namespace
}  // namespace tenvik
