/*
 * Tests SelectDuplicates on small files whose names, folders, sizes and write times overlap in
 * chosen ways. The list is ordered by the key, all but one item of each run of equal items get
 * state 1, and the call answers how many it selected. Keys outside the table, unknown lists, lists
 * of other item kinds and lists under two items are refused with -1.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"

namespace tenvik {
namespace {

using Runs = std::vector<std::set<std::string>>;

class Duplicates : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    // Both a-files and b.txt hold ten bytes and c.txt three; b.txt and c.txt are written a minute
    // later, so each key splits the five files differently.
    ListFile(folder_list(), "one/a.txt", "0123456789");
    ListFile(folder_list(), "two/A.TXT", "9876543210");
    ListFile(folder_list(), "two/b.txt", "0123456789", kTime + 60);
    ListFile(folder_list(), "one/c.txt", "abc", kTime + 60);
    ListFile(folder_list(), "one/a.txt.bak", "0123456789");
  }

  // Of every run of equal items all but one are selected, nothing else.
  void ExpectOneLeftPerRun(const Runs& runs) {
    const std::set<std::string> selected = SelectedNames(folder_list());
    size_t expected = 0;
    for (const auto& run : runs) {
      size_t in_run = 0;
      for (const auto& name : run) in_run += selected.count(name);
      EXPECT_EQ(in_run, run.size() - 1) << *run.begin();
      expected += run.size() - 1;
    }
    EXPECT_EQ(selected.size(), expected);
  }
};

TEST_F(Duplicates, SelectsAllButOneOfEveryRunForEachKey) {
  struct Case {
    int32_t key;
    Runs runs;
  };
  // Key 10 is accepted but finds no runs. The real key pairs only a.txt with A.TXT, because
  // a.txt.bak shares their size, time and attributes but not their name.
  const std::vector<Case> cases = {
      {TV_COL_FILENAME, {{"a.txt", "A.TXT"}}},
      {TV_COL_PATH, {{"a.txt", "c.txt", "a.txt.bak"}, {"A.TXT", "b.txt"}}},
      {TV_COL_TYPE, {{"a.txt", "A.TXT", "b.txt", "c.txt", "a.txt.bak"}}},  // no type read
      {TV_COL_MODIFIED, {{"a.txt", "A.TXT", "a.txt.bak"}, {"b.txt", "c.txt"}}},
      {TV_COL_SIZE, {{"a.txt", "A.TXT", "b.txt", "a.txt.bak"}}},
      {TV_COL_ATTRIB, {{"a.txt", "A.TXT", "b.txt", "c.txt", "a.txt.bak"}}},
      {10, {}},
      {TV_DUPLICATE_REAL, {{"a.txt", "A.TXT"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    api::SetState(TV_FOLDER_LIST, -1, 1);  // every earlier selection is cleared first
    size_t expected = 0;
    for (const auto& run : c.runs) expected += run.size() - 1;
    // The expected answer is the number of selected items: one less than the size of each run,
    // summed over the runs.
    EXPECT_EQ(api::SelectDuplicates(TV_FOLDER_LIST, c.key), static_cast<int32_t>(expected));
    ExpectOneLeftPerRun(c.runs);
  }
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(Duplicates, RealDuplicatesNeedNameSizeTimeAndAttributesTogether) {
  ListFile(scan_list(), "p/a.txt", "0123456789");
  ListFile(scan_list(), "q/A.TXT", "9876543210");
  ListFile(scan_list(), "r/b.txt", "0123456789");
  ListFile(scan_list(), "s/a.txt", "01234567890");          // another size
  ListFile(scan_list(), "t/A.txt", "0123456789", kTime + 1);  // another time
  // Of the five, only p/a.txt and q/A.TXT agree in name regardless of case, size, time and
  // attributes; each of the others differs from them in one of these.
  EXPECT_EQ(api::SelectDuplicates(TV_SCAN_LIST, TV_DUPLICATE_REAL), 1);
  const std::set<std::string> selected = SelectedNames(scan_list());
  EXPECT_EQ(selected.size(), 1u);
  EXPECT_TRUE(selected.count("a.txt") + selected.count("A.TXT") == 1);
  // The list stays sorted by the key.
  EXPECT_EQ(Names(scan_list()).back(), "b.txt");
}

TEST_F(Duplicates, ItemsWithoutANameAreNeverDuplicates) {
  ListPath(scan_list(), "");
  ListPath(scan_list(), "");
  EXPECT_EQ(api::SelectDuplicates(TV_SCAN_LIST, TV_COL_FILENAME), 0);
  EXPECT_EQ(api::SelectDuplicates(TV_SCAN_LIST, TV_DUPLICATE_REAL), 0);
}

TEST_F(Duplicates, Refusals) {
  EXPECT_EQ(api::SelectDuplicates(TV_FOLDER_LIST, 12), -1);
  EXPECT_NE(ErrorLogText().find("Checking duplicate option"), std::string::npos);
  EXPECT_EQ(api::SelectDuplicates(11, 2), -1);
  EXPECT_NE(ErrorLogText().find("The list pointer is NULL"), std::string::npos);
  // The unknown list leaves two error records, its own lookup's and the export's, which makes
  // three together with the option refusal.
  EXPECT_EQ(ErrorRecordCount(), 3);
  api::AddStringPair("a", "b");
  api::AddStringPair("a", "b");
  EXPECT_EQ(api::SelectDuplicates(TV_STRING_PAIR_LIST, TV_COL_FILENAME), -1);
  ListFile(scan_list(), "only", "x").state = 1;
  EXPECT_EQ(api::SelectDuplicates(TV_SCAN_LIST, TV_COL_FILENAME), -1);  // fewer than two
  // The single item's selection is cleared even though the call is refused, so the clearing
  // happens before the count check.
  EXPECT_EQ(scan_list().GetAt(0)->state, 0);
}

TEST_F(Duplicates, CopyToClipboardDoesNothing) {
  api::SetState(TV_FOLDER_LIST, 0, 1);
  EXPECT_EQ(api::CopyToClipboard(), 0);
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, 1), 1);
}

}  // namespace
}  // namespace tenvik
