// Relative paths are taken against the current folder as they come in:
// search folders, list files and the lines of list-file runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "platform/paths.h"
#include "files/search_spec.h"
#include "support/same_bytes.h"

namespace tenvik {
namespace {

using testing::ReadFile;

// One row of the table: a path, the folder it is taken against, and the path AbsolutePath must
// give back.
struct AbsoluteCase {
  const char* path;
  const char* folder;
  const char* absolute;
};
// Prints an empty path as "(empty)" and an empty folder as "(none)", so a failing row with either
// empty still reads clearly.
void PrintTo(const AbsoluteCase& c, std::ostream* os) {
  *os << (*c.path ? c.path : "(empty)") << " in " << (*c.folder ? c.folder : "(none)");
}

class AbsolutePaths : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsolutePaths, FoldDotsWithoutResolvingLinks) {
  EXPECT_EQ(platform::AbsolutePath(GetParam().path, GetParam().folder), GetParam().absolute);
}

// Worked rows: "../a" in "/w/v" drops "v" and gives "/w/a", while "../../../a" in "/w" and ".." in
// "/" both stop at the root, giving "/a" and "/".
INSTANTIATE_TEST_SUITE_P(
    Table, AbsolutePaths,
    ::testing::Values(AbsoluteCase{"x.txt", "/w", "/w/x.txt"},
                      AbsoluteCase{"./x/../y", "/w", "/w/y"},
                      AbsoluteCase{"a//b/./c/", "/w", "/w/a/b/c"},
                      AbsoluteCase{"../a", "/w/v", "/w/a"},
                      AbsoluteCase{"../../../a", "/w", "/a"}, AbsoluteCase{".", "/w", "/w"},
                      AbsoluteCase{"..", "/", "/"}, AbsoluteCase{"x", "/", "/x"},
                      // Absolute and empty paths, or no folder to go by: as given.
                      AbsoluteCase{"/a/./b/../c", "/w", "/a/./b/../c"},
                      AbsoluteCase{"", "/w", ""}, AbsoluteCase{"x/../y", "", "x/../y"}));

TEST(SearchSpec, RelativeFoldersAreTakenAgainstTheCurrentFolder) {
  const std::string here = platform::CurrentFolder();
  // Entries are split at "|", each led by a digit, then a folder and a pattern; only the folder
  // part is compared below.
  const auto entries = ParseSearchSpec("0./x/../y/*.txt|1z/*.htm|0/abs/*.c");
  ASSERT_EQ(entries.size(), 3u);
  // The expected folder is built by AbsolutePath itself, so this checks that the spec applies it
  // to the folder, with "./x/../y" first folded to "y".
  EXPECT_EQ(entries[0].folder, platform::AbsolutePath("y", here));
  EXPECT_EQ(entries[1].folder, platform::AbsolutePath("z", here));
  EXPECT_EQ(entries[2].folder, "/abs");
}

// Runs each test from inside its temporary folder.
class RelativePaths : public testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // The folder in use before the test is kept so that TearDown can return to it and later tests
    // do not run from inside this test's temporary folder.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(temp_.path());
    // Read back through CurrentFolder rather than taken from temp_, so the expected paths use the
    // same name for the folder that the engine sees.
    root_ = platform::CurrentFolder();
  }
  void TearDown() override {
    // Runs before the base TearDown, the reverse of the order in SetUp.
    std::filesystem::current_path(previous_);
    DriverTest::TearDown();
  }

  // Each entry whose GetFullName call does not return 1 shows as "?", which keeps later entries at
  // their own places in the list.
  std::vector<std::string> Paths(int32_t list) {
    std::vector<std::string> out;
    char buffer[TV_TEXT_BUFFER_SIZE];
    for (int32_t i = 0; i < api::GetCount(list, -1); ++i) {
      out.push_back(api::GetFullName(list, i, buffer, sizeof buffer) == 1 ? buffer : "?");
    }
    return out;
  }

  std::filesystem::path previous_;
  std::string root_;  // the temporary folder as the current folder names it
};

constexpr uint8_t kNoColumns[TV_COLUMN_COUNT] = {};

TEST_F(RelativePaths, FindFilesListsAbsolutePaths) {
  temp_.Write("fc/f/a.txt", "x");
  temp_.Write("fc/f/sub/b.txt", "x");
  // A leading "1" also lists the file in the subfolder, while the "0" run below lists only a.txt.
  EXPECT_EQ(api::FindFiles(TV_SCAN_LIST, "1fc/f/*.txt", kNoColumns, ""), 2);
  EXPECT_EQ(Paths(TV_SCAN_LIST),
            (std::vector<std::string>{root_ + "/fc/f/a.txt", root_ + "/fc/f/sub/b.txt"}));
  // "fc/sub" does not exist, yet "sub/.." still folds away, because the path is folded as text.
  EXPECT_EQ(api::FindFiles(TV_SCAN_LIST, "0./fc/sub/../f/*.txt", kNoColumns, ""), 1);
  EXPECT_EQ(Paths(TV_SCAN_LIST), (std::vector<std::string>{root_ + "/fc/f/a.txt"}));
}

TEST_F(RelativePaths, LoadFileListMakesEachLineAbsolute) {
  temp_.Write("d/a.txt", "x");
  temp_.Write("list.sfl", "d/a.txt\r\n./d/../d/a.txt\r\n\r\n/abs/b.txt\r\n");
  // Every line counts, the empty one too; its entry gives no full name, so it reads as "?" below.
  EXPECT_EQ(api::LoadFileList("list.sfl", kNoColumns), 4);
  // The second line folds to the same file as the first, and both are kept.
  EXPECT_EQ(Paths(TV_SCAN_LIST), (std::vector<std::string>{root_ + "/d/a.txt",
                                                           root_ + "/d/a.txt", "?", "/abs/b.txt"}));
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 1), 0);
}

TEST_F(RelativePaths, AListFileRunNamesAbsolutePathsInItsResultFile) {
  temp_.Write("d/a.txt", "needle");
  temp_.Write("list.sfl", "d/a.txt\r\n");
  SetFind("needle");
  EXPECT_EQ(api::FindBlock_f(1, 0, 0, "", 0, "list.sfl", "list.sfl.rlt", 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("list.sfl.rlt")), root_ + "/d/a.txt, found 1\r\n"));
}

TEST_F(RelativePaths, AReplaceOverARelativeFolderCanBeUndone) {
  const std::string a = temp_.Write("fc/f/a.txt", "needle");
  ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  ASSERT_EQ(api::FindFiles(TV_SCAN_LIST, "1fc/f/*", kNoColumns, ""), 1);
  api::SetState(TV_SCAN_LIST, -1, 1);
  SetFind("needle");
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(a), "pin"));
  // rfind at position 0 checks that the undo list begins with the absolute path followed by a tab.
  EXPECT_EQ(ReadFile(temp_.File("undo/undo_list.txt")).rfind(root_ + "/fc/f/a.txt\t", 0), 0u);
  ASSERT_EQ(api::GetUndoList(), 1);
  api::SetState(TV_UNDO_LIST, -1, 1);
  EXPECT_EQ(api::Undo(), 0) << "no entry left to restore";
  EXPECT_TRUE(testing::SameBytes(ReadFile(a), "needle"));
}

TEST_F(RelativePaths, AListFileReplaceOfRelativeLinesKeepsAbsoluteSafeCopies) {
  const std::string a = temp_.Write("d/a.txt", "needle");
  temp_.Write("list.sfl", "./d/a.txt\r\n");
  ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  SetFind("needle");
  // The "./" line of the list file comes out absolute both in the result file and in the undo
  // list.
  EXPECT_EQ(api::ReplaceBlock_f("pin", 1, 0, 0, 0, 1, "list.sfl", "list.sfl.rlt", 0, 0, 0, 0, 0, 0),
            1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(a), "pin"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("list.sfl.rlt")), root_ + "/d/a.txt, found 1, replaced 1\r\n"));
  EXPECT_EQ(ReadFile(temp_.File("undo/undo_list.txt")).rfind(root_ + "/d/a.txt\t", 0), 0u);
}

}  // namespace
}  // namespace tenvik
