// The file accessors' text forms, buffer handling and refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include "api/exports.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

// The default for Load: every one of the TV_COLUMN_COUNT switches is 1, so every field the
// accessors read is fetched when the list is loaded.
constexpr uint8_t kEveryColumn[TV_COLUMN_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Fewer fields are fetched here; FieldsNotFetchedAreMissing relies on the type and icon fields
// being among the zeros, so their accessors answer as for a field never read.
constexpr uint8_t kNamesOnly[TV_COLUMN_COUNT] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0};

// Loads paths through the real list-file export, then reads each item back through the text
// accessors into a fixed buffer.
class FileAccessors : public testing::EngineTest {
 protected:
  // The time zone is pinned for each test so local time texts are the same on any machine; the
  // earlier TZ is kept for TearDown.
  void SetUp() override {
    EngineTest::SetUp();
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    ::setenv("TZ", "CET-1", 1);  // one hour east of UTC, no daylight time
    ::tzset();
  }
  // Restores TZ and reruns tzset before the base teardown, so later tests see the zone they
  // started with.
  void TearDown() override {
    ::setenv("TZ", saved_tz_.c_str(), 1);
    ::tzset();
    EngineTest::TearDown();
  }

  // Loads the given paths into the scan list.
  void Load(const std::string& lines, const uint8_t* flags = kEveryColumn) {
    // The list file is written into the test folder and must load at least one entry.
    ASSERT_GE(api::LoadFileList(temp_.Write("list.sfl", lines).c_str(), flags), 1);
  }

  // Runs one accessor on item `index` of the scan list and returns the text up to the first NUL,
  // optionally handing back the accessor's answer.
  std::string Text(int32_t (*accessor)(int32_t, int32_t, char*, int32_t), int32_t index,
                   int32_t* answer = nullptr) {
    char buffer[TV_TEXT_BUFFER_SIZE];
    // Prefilling with 'z' makes any byte the accessor leaves untouched show up in the text, so an
    // accessor that "empties" the buffer must write a terminator at its start.
    std::memset(buffer, 'z', sizeof buffer);
    const int32_t result = accessor(TV_SCAN_LIST, index, buffer, sizeof buffer);
    if (answer) *answer = result;
    return buffer;
  }

  std::string saved_tz_;
};

// Under CET-1 the UTC hour 09 reads as 10. The modification time keeps its seconds while the
// access time stops at minutes. The change time cannot be set by utimensat, so only its form is
// checked.
TEST_F(FileAccessors, TimesAreLocalTimesInFixedForms) {
  const std::string file = temp_.Write("t.txt", "x");
  // 7 March 2006 09:05:03 UTC for both times.
  const struct timespec times[2] = {{1141722303, 0}, {1141722303, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  Load(file);
  EXPECT_EQ(Text(api::GetMTime, 0), "07/03/2006 10:05:03");
  EXPECT_EQ(Text(api::GetATime, 0), "07/03/2006 10:05");
  EXPECT_TRUE(std::regex_match(Text(api::GetCTime, 0),
                               std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")));
}

struct SizeCase {
  size_t bytes;
  const char* text;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class FileSizes : public FileAccessors, public ::testing::WithParamInterface<SizeCase> {};

// Up to 1024 bytes the size is shown in bytes; above that in KB with one decimal: 1536 / 1024
// gives "1.5 KB", and 10 MiB stays in KB as "10240.0 KB".
TEST_P(FileSizes, KilobytesAboveOneKilobyte) {
  Load(temp_.Write("s.bin", std::string(GetParam().bytes, 'x')));
  EXPECT_EQ(Text(api::GetSize, 0), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FileSizes,
                         ::testing::Values(SizeCase{0, "0 B"}, SizeCase{1024, "1024 B"},
                                           SizeCase{1025, "1.0 KB"}, SizeCase{1536, "1.5 KB"},
                                           SizeCase{10 * 1024 * 1024, "10240.0 KB"}));

// Read-only comes from mode 0444 and hidden from a leading dot; "sub" was never created, so that
// item gives an empty text and the flag -1.
TEST_F(FileAccessors, AttributesReadOnlyAndHidden) {
  const std::string plain = temp_.Write("plain.txt", "x");
  const std::string read_only = temp_.Write("ro.txt", "x");
  ::chmod(read_only.c_str(), 0444);
  const std::string hidden = temp_.Write(".hidden", "x");
  Load(plain + "\n" + read_only + "\n" + hidden + "\n" + temp_.path().string() + "/sub\n");
  EXPECT_EQ(Text(api::GetAttributes, 0), "");
  EXPECT_EQ(Text(api::GetAttributes, 1), "R");
  EXPECT_EQ(Text(api::GetAttributes, 2), "H");
  int32_t answer = 0;
  EXPECT_EQ(Text(api::GetAttributes, 3, &answer), "");  // missing: flag -1
  EXPECT_EQ(answer, -1);
}

// The folder of a file directly under the root is "/" itself, not an empty text.
TEST_F(FileAccessors, NamesFoldersAndTheirBuffers) {
  Load("/boot.ini\n/a/b.txt\n");
  EXPECT_EQ(Text(api::GetDirectory, 0), "/");
  EXPECT_EQ(Text(api::GetDirectory, 1), "/a");
  EXPECT_EQ(Text(api::GetFilename, 1), "b.txt");
  EXPECT_EQ(Text(api::GetFullName, 1), "/a/b.txt");

  char small[5];
  std::memset(small, 'z', sizeof small);
  // A buffer of 4 gets "/a/" plus its terminator in small[3], small[4] is left as 'z', and the
  // answer is still 1, so a cut text is not reported.
  EXPECT_EQ(api::GetFullName(TV_SCAN_LIST, 1, small, 4), 1);
  EXPECT_STREQ(small, "/a/");
  EXPECT_EQ(small[4], 'z');
  // A zero size or a null buffer is refused with -1 before anything is written, which is why
  // small[0] still holds '/' from the earlier call.
  EXPECT_EQ(api::GetFullName(TV_SCAN_LIST, 1, small, 0), -1);
  EXPECT_EQ(api::GetFullName(TV_SCAN_LIST, 1, nullptr, 10), -1);
  EXPECT_EQ(small[0], '/');

  // A bad index empties the buffer, except GetDirectory, which leaves it.
  int32_t answer = 0;
  // Index 9 is past the two loaded items.
  EXPECT_EQ(Text(api::GetFilename, 9, &answer), "");
  EXPECT_EQ(answer, -1);
  char kept[8] = "kept";
  EXPECT_EQ(api::GetDirectory(TV_SCAN_LIST, 9, kept, sizeof kept), -1);
  EXPECT_STREQ(kept, "kept");
  // Another kind of list is refused.
  EXPECT_EQ(api::GetFilename(TV_STRING_PAIR_LIST, 0, kept, sizeof kept), -1);
  EXPECT_EQ(api::GetFlag(TV_MATCH_LIST, 0), -1);
}

// The text accessors' answer for a missing file is the item's flag (-1), with an empty text.
TEST_F(FileAccessors, TypeAndIconAnswerTheFlagOfAFailedItem) {
  const std::string present = temp_.Write("notes.txt", "x");
  Load(present + "\n" + temp_.File("gone.txt") + "\n");
  EXPECT_FALSE(Text(api::GetType, 0).empty());
  int32_t answer = 0;
  EXPECT_EQ(Text(api::GetType, 1, &answer), "");
  EXPECT_EQ(answer, -1);

  intptr_t image_list = 0;
  int32_t icon = 0;
  ASSERT_EQ(api::GetIcon(TV_SCAN_LIST, 0, &image_list, &icon), 1);
  EXPECT_NE(image_list, 0);
  char name[64];
  // The icon index maps to a name; 0 and 100000 are both outside the table and answer -1.
  ASSERT_EQ(api::get_icon_name(icon, name, sizeof name), 1);
  EXPECT_STREQ(name, "text-plain");
  EXPECT_EQ(api::get_icon_name(0, name, sizeof name), -1);
  EXPECT_EQ(api::get_icon_name(100000, name, sizeof name), -1);
  // A failed item leaves the caller's image list untouched, here the planted 7.
  image_list = 7;
  EXPECT_EQ(api::GetIcon(TV_SCAN_LIST, 1, &image_list, &icon), -1);  // the flag
  EXPECT_EQ(image_list, 7);
}

// Only one item is loaded, so index 1 gives -1, while index 0 answers 0 for state and trash and
// zeroes the icon index.
TEST_F(FileAccessors, FieldsNotFetchedAreMissing) {
  Load(temp_.Write("n.txt", "x"), kNamesOnly);
  int32_t answer = 0;
  Text(api::GetType, 0, &answer);
  EXPECT_EQ(answer, -1);
  intptr_t image_list = 7;
  int32_t icon = 7;
  EXPECT_EQ(api::GetIcon(TV_SCAN_LIST, 0, &image_list, &icon), 0);
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(api::GetState(TV_SCAN_LIST, 0), 0);
  EXPECT_EQ(api::IsTrashed(TV_SCAN_LIST, 0), 0);
  EXPECT_EQ(api::IsTrashed(TV_SCAN_LIST, 1), -1);
}

// XDG_DATA_HOME is set only around Load, so whether an item is trashed is decided when the list is
// read, not when IsTrashed is asked; a trashed item is also flagged -1.
TEST_F(FileAccessors, TrashedFilesAreFlagged) {
  ::setenv("XDG_DATA_HOME", (temp_.path() / "share").c_str(), 1);
  Load(temp_.Write("share/Trash/files/t.txt", "x"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(api::IsTrashed(TV_SCAN_LIST, 0), 1);
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 0), -1);
}

// 5000 / 1024 is about 4.88, shown as "4.9 KB". After the rename the fetched size is gone and
// reads "0 B".
TEST_F(FileAccessors, SetFullNameForgetsTheInformation) {
  Load(temp_.Write("big.bin", std::string(5000, 'x')));
  EXPECT_EQ(Text(api::GetSize, 0), "4.9 KB");
  EXPECT_EQ(api::SetFullName(TV_SCAN_LIST, 0, "/elsewhere/x.txt"), 1);
  EXPECT_EQ(Text(api::GetFullName, 0), "/elsewhere/x.txt");
  EXPECT_EQ(Text(api::GetSize, 0), "0 B");
  // Index 3 is past the one item and a null text is refused; both refusals answer -1, and the
  // error log holds both messages.
  EXPECT_EQ(api::SetFullName(TV_SCAN_LIST, 3, "/x"), -1);
  EXPECT_EQ(api::SetFullName(TV_SCAN_LIST, 0, nullptr), -1);
  EXPECT_NE(ErrorLogText().find("The item pointer is NULL"), std::string::npos);
  EXPECT_NE(ErrorLogText().find("The text pointer is NULL"), std::string::npos);
}

}  // namespace
}  // namespace tenvik
