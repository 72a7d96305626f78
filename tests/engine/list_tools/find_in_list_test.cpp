/*
 * Tests FindInList, which matches a text against one column's display text for each item from a
 * start index: anywhere, at the start or at the end (mode 0, 1, 2). It answers the number of
 * matches, or with stop-at-first the index of the first match or -1. With select on, it replaces
 * the selection by the matches.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"

namespace tenvik {
namespace {

class FindInListTest : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    // Positions 0 to 5 follow this order, which the start index and stop-at-first answers rely on.
    for (const char* name : {"build.log", "logfile.txt", "a log.txt", "catalog.txt", "LOG.md",
                             "blog-log"}) {
      // Each file holds one byte, so its size column reads "1 B" and its folder column ends in
      // "/d".
      ListFile(folder_list(), std::string("d/") + name, "x");
    }
  }
};

struct FindCase {
  const char* label;
  int32_t column;
  const char* text;
  int32_t whole_word, match_case, start, mode, stop_at_first;
  int32_t answer;
  std::set<std::string> selected;  // with select on
};

TEST_F(FindInListTest, ModesOfTheNameColumn) {
  // blog-log fails whole word anywhere because its first "log" is inside "blog", and the later one
  // at the end is not tried in that mode. A stop flag of 7 stops, while a whole-word flag of 9
  // does not switch whole words on, so the two flags read their values differently.
  const std::vector<FindCase> cases = {
      {"anywhere", 2, "log", 0, 0, 0, 0, 0, 6,
       {"build.log", "logfile.txt", "a log.txt", "catalog.txt", "LOG.md", "blog-log"}},
      {"match case", 2, "LOG", 0, 1, 0, 0, 0, 1, {"LOG.md"}},
      {"at the end", 2, "log", 0, 0, 0, 2, 0, 2, {"build.log", "blog-log"}},
      {"at the start", 2, "log", 0, 0, 0, 1, 0, 2, {"logfile.txt", "LOG.md"}},
      {"whole word", 2, "log", 1, 0, 0, 0, 0, 3, {"build.log", "a log.txt", "LOG.md"}},
      // Only the last occurrence is judged at the end: "blog-log" ends in a word.
      {"whole word at the end", 2, "log", 1, 0, 0, 2, 0, 2, {"build.log", "blog-log"}},
      {"from a start index", 2, "log", 0, 0, 3, 0, 0, 3, {"catalog.txt", "LOG.md", "blog-log"}},
      {"stop at first", 2, "txt", 0, 0, 2, 0, 1, 2, {"a log.txt"}},
      {"stop at first, none", 2, "zzz", 0, 0, 0, 0, 1, -1, {}},
      {"stop flag above 1 stops", 2, "log", 0, 0, 1, 0, 7, 1, {"logfile.txt"}},
      {"whole word above 1 is off", 2, "log", 9, 0, 0, 1, 0, 2, {"logfile.txt", "LOG.md"}},
      // Any other non-zero value (a host's -1 for true) switches a flag on.
      {"whole word -1 is on", 2, "log", -1, 0, 0, 0, 0, 3, {"build.log", "a log.txt", "LOG.md"}},
      {"match case -1 is on", 2, "LOG", 0, -1, 0, 0, 0, 1, {"LOG.md"}},
      {"column above 9 has no text", 12, "log", 0, 0, 0, 0, 0, 0, {}},
      {"the state column has no text", 0, "0", 0, 0, 0, 0, 0, 0, {}},
      {"the folder column", 3, "/d", 0, 0, 0, 2, 0, 6,
       {"build.log", "logfile.txt", "a log.txt", "catalog.txt", "LOG.md", "blog-log"}},
      {"the size column", 8, "1 B", 1, 0, 0, 0, 0, 6,
       {"build.log", "logfile.txt", "a log.txt", "catalog.txt", "LOG.md", "blog-log"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, c.column, c.text, c.whole_word, c.match_case, c.start,
                              c.mode, c.stop_at_first, 1),
              c.answer);
    EXPECT_EQ(SelectedNames(folder_list()), c.selected);
  }
}

TEST_F(FindInListTest, WithoutSelectTheStatesStay) {
  api::SetState(TV_FOLDER_LIST, 5, 1);
  // Only LOG.md matches; with select 0 blog-log keeps its state and LOG.md is not selected.
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, "md", 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(SelectedNames(folder_list()), (std::set<std::string>{"blog-log"}));
}

TEST_F(FindInListTest, ItemsWithANegativeFlagHaveNoInformationText) {
  folder_list().As<FileItem>(0)->flag = -1;
  // With flag -1 build.log's size text is empty, so five of the six sizes contain "B"; its name
  // column still matches.
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 8, "B", 0, 1, 0, 0, 0, 1), 5);
  EXPECT_EQ(SelectedNames(folder_list()).count("build.log"), 0u);
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, "build", 0, 1, 0, 0, 0, 1), 1);
}

TEST_F(FindInListTest, Refusals) {
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, "", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, nullptr, 0, 0, 0, 0, 0, 0), -1);
  // A start equal to the item count, or a negative start, is refused without an error record.
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, "log", 0, 0, 6, 0, 0, 0), -1);
  EXPECT_EQ(api::FindInList(TV_FOLDER_LIST, 2, "log", 0, 0, -1, 0, 0, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 0);
  api::AddStringPair("log", "x");
  EXPECT_EQ(api::FindInList(TV_STRING_PAIR_LIST, 2, "log", 0, 0, 0, 0, 0, 0), -1);
}

TEST_F(FindInListTest, AnInterruptionAnswersWhatWasFoundSoFar) {
  for (int i = 0; i < 150; ++i) ListPath(scan_list(), "/n/log" + std::to_string(i));
  host().interrupt_answers = {1};
  // The first poll comes after 101 items have been tried, all of which match, and its answer 1
  // ends the search with that count. Stop-at-first with nothing found yet answers -1.
  EXPECT_EQ(api::FindInList(TV_SCAN_LIST, 2, "log", 0, 0, 0, 0, 0, 0), 101);
  host().interrupt_answers = {1};
  EXPECT_EQ(api::FindInList(TV_SCAN_LIST, 2, "zzz", 0, 0, 0, 0, 1, 0), -1);
}

}  // namespace
}  // namespace tenvik
