/*
 * Tests FindInFiles, which reads each listed file and selects those containing a text, with flags
 * for clearing the selection first, whole words and exact case. It answers how many items it newly
 * selected. Files that are empty, missing, or hold the text only after a NUL byte are never
 * selected, and neither empty text nor a list of string pairs is searched.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"

namespace tenvik {
namespace {

using NameSet = std::set<std::string>;

class FindInFilesTest : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    ListFile(scan_list(), "plain.txt", "a needle in a haystack\n");
    ListFile(scan_list(), "upper.txt", "NEEDLE\n");
    // The first match sits inside "needles" and the second is followed by an underscore, which
    // still counts as the end of the word.
    ListFile(scan_list(), "inside.txt", "needles and pins; needle_x\n");
    ListFile(scan_list(), "joined.txt", "needles only\n");
    ListFile(scan_list(), "after_nul.bin", std::string("head\0needle", 11));
    ListFile(scan_list(), "empty.txt", "");
    // Listed without being written, so reading it fails; the tests still expect no error record.
    ListPath(scan_list(), temp_.File("missing.txt"));
  }
};

TEST_F(FindInFilesTest, SelectsTheFilesThatHoldTheText) {
  struct Case {
    const char* label;
    int32_t whole_word, match_case;
    int32_t answer;
    NameSet selected;
  };
  const std::vector<Case> cases = {
      {"anywhere, any case", 0, 0, 4, {"plain.txt", "upper.txt", "inside.txt", "joined.txt"}},
      {"match case", 0, 1, 3, {"plain.txt", "inside.txt", "joined.txt"}},
      // A later occurrence passes after the first fails.
      {"whole word", 1, 0, 3, {"plain.txt", "upper.txt", "inside.txt"}},
      {"whole word, match case", 1, 1, 2, {"plain.txt", "inside.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(api::FindInFiles(TV_SCAN_LIST, "needle", 1, c.whole_word, c.match_case), c.answer);
    EXPECT_EQ(SelectedNames(scan_list()), c.selected);
  }
  EXPECT_EQ(testing::ToUtf8(host().infos.back()), "Now searching string in files");
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(FindInFilesTest, WithoutDeselectingItAddsAndCountsOnlyTheNewlyFound) {
  api::SetState(TV_SCAN_LIST, 0, 1);  // plain.txt
  api::SetState(TV_SCAN_LIST, 5, 1);  // empty.txt
  // plain.txt was already selected, so only inside.txt and joined.txt are counted.
  EXPECT_EQ(api::FindInFiles(TV_SCAN_LIST, "needle", 0, 0, 1), 2);
  EXPECT_EQ(SelectedNames(scan_list()), (NameSet{"plain.txt", "empty.txt", "inside.txt", "joined.txt"}));
}

TEST_F(FindInFilesTest, PollsWithoutStopping) {
  host().interrupt_answers = {1, 1, 1, 1};
  EXPECT_EQ(api::FindInFiles(TV_SCAN_LIST, "haystack", 1, 0, 0), 1);
  EXPECT_GT(host().interrupt_polls, 0);
}

TEST_F(FindInFilesTest, ACancelledLoadPassesTheFileOver) {
  ItemList& list = folder_list();
  // The first search's poll, answered 1, cancels loading big.txt, so that file is skipped; the
  // second search has no answers left, reads the file and finds the needle.
  ListFile(list, "big.txt", "needle" + std::string(160'000, ' '));
  FilePath::throttle_counters().Reset();
  host().interrupt_answers = {1};
  EXPECT_EQ(api::FindInFiles(TV_FOLDER_LIST, "needle", 1, 0, 0), 0);
  EXPECT_EQ(api::FindInFiles(TV_FOLDER_LIST, "needle", 1, 0, 0), 1);
}

TEST_F(FindInFilesTest, Refusals) {
  EXPECT_EQ(api::FindInFiles(TV_SCAN_LIST, "", 1, 0, 0), -1);
  EXPECT_EQ(api::FindInFiles(TV_SCAN_LIST, nullptr, 1, 0, 0), -1);
  api::AddStringPair("needle", "x");
  EXPECT_EQ(api::FindInFiles(TV_STRING_PAIR_LIST, "needle", 1, 0, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 0);
}

}  // namespace
}  // namespace tenvik
