/*
 * Tests Sort, which orders a list by one key ascending (0) or descending (-1), and SortResult with
 * its no-match and error variants for the result lists. Items that compare equal may come in any
 * order, so expectations are groups, and descending must give the groups reversed. Keys outside
 * the table, keys an item kind lacks, unknown lists and lists under two items are refused with -1.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"
#include "state/engine.h"

namespace tenvik {
namespace {

using Groups = std::vector<std::set<std::string>>;

// The names in position order must run through the groups one after the
// other; the order inside a group (items that compare equal) is free.
void ExpectGroups(const std::vector<std::string>& names, const Groups& groups) {
  size_t at = 0;
  for (const auto& group : groups) {
    const std::set<std::string> run(names.begin() + static_cast<long>(at),
                                    names.begin() + static_cast<long>(at + group.size()));
    EXPECT_EQ(run, group) << "at position " << at;
    at += group.size();
  }
  EXPECT_EQ(at, names.size());
}

Groups Reversed(Groups groups) { return Groups(groups.rbegin(), groups.rend()); }

class SortFiles : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    // Sizes of 300, 10, 10 and 2000 bytes and write times of +300, 0, +600 and 0 give each key
    // both ties and distinct values, and the folders x, y, x, z split the path key.
    ListFile(folder_list(), "x/b.txt", std::string(300, 'b'), kTime + 300);
    ListFile(folder_list(), "y/A.txt", std::string(10, 'a'), kTime);
    ListFile(folder_list(), "x/c.log", std::string(10, 'c'), kTime + 600);
    ListFile(folder_list(), "z/a.TXT", std::string(2000, 'a'), kTime);
    chmod(temp_.File("y/A.txt").c_str(), 0444);
    folder_list().GetAt(1)->state = 0;
    // chmod makes A.txt read-only after ListFile has read it, so Info reads its attributes again
    // for the attribute key.
    folder_list().As<FileItem>(1)->Info();
    folder_list().GetAt(2)->state = 1;  // c.log
  }
};

TEST_F(SortFiles, EachKeyInBothDirections) {
  struct Case {
    int32_t key;
    Groups ascending;
  };
  // Key 10 orders items as folder then name would here (x/b.txt, x/c.log, y/A.txt, z/a.TXT), and
  // the real duplicate key leaves no two items equal.
  const std::vector<Case> cases = {
      {TV_COL_STATE, {{"b.txt", "A.txt", "a.TXT"}, {"c.log"}}},
      {TV_COL_FILENAME, {{"A.txt", "a.TXT"}, {"b.txt"}, {"c.log"}}},
      {TV_COL_PATH, {{"b.txt", "c.log"}, {"A.txt"}, {"a.TXT"}}},
      {TV_COL_ACCESSED, {{"A.txt", "a.TXT"}, {"b.txt"}, {"c.log"}}},
      {TV_COL_MODIFIED, {{"A.txt", "a.TXT"}, {"b.txt"}, {"c.log"}}},
      {TV_COL_SIZE, {{"A.txt", "c.log"}, {"b.txt"}, {"a.TXT"}}},
      {TV_COL_ATTRIB, {{"b.txt", "c.log", "a.TXT"}, {"A.txt"}}},
      {10, {{"b.txt"}, {"c.log"}, {"A.txt"}, {"a.TXT"}}},
      {TV_DUPLICATE_REAL, {{"A.txt"}, {"a.TXT"}, {"b.txt"}, {"c.log"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(api::Sort(TV_FOLDER_LIST, c.key, 0), 1);
    ExpectGroups(Names(folder_list()), c.ascending);
    ASSERT_EQ(api::Sort(TV_FOLDER_LIST, c.key, -1), 1);
    ExpectGroups(Names(folder_list()), Reversed(c.ascending));
  }
  EXPECT_EQ(testing::ToUtf8(host().infos.back()), "Now sorting entries");
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(SortFiles, RefusesKeysOutsideTheTableAndListsOfOtherItems) {
  EXPECT_EQ(api::Sort(TV_FOLDER_LIST, 12, 0), -1);
  EXPECT_EQ(api::Sort(TV_FOLDER_LIST, -1, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 2);
  EXPECT_NE(ErrorLogText().find("Option is invalid"), std::string::npos);

  api::AddStringPair("b", "1");
  api::AddStringPair("a", "2");
  // The missing file name adds one error record, while the state key works on pairs.
  EXPECT_EQ(api::Sort(TV_STRING_PAIR_LIST, TV_COL_FILENAME, 0), -1);  // pairs have no file name
  EXPECT_EQ(api::Sort(TV_STRING_PAIR_LIST, TV_COL_STATE, 0), 1);
  EXPECT_EQ(ErrorRecordCount(), 3);

  EXPECT_EQ(api::Sort(11, 2, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 5);  // get_list's record and the export's own
  EXPECT_NE(ErrorLogText().find("The list pointer is NULL"), std::string::npos);
  EXPECT_EQ(api::Sort(TV_SCAN_LIST, 2, 0), -1);  // empty
}

TEST_F(SortFiles, ResultListsSortByFlagNameAndFolder) {
  ItemList& results = *engine().result_list;
  // Result items carry flags 2, -1 and 0 in folders r, q and p. Keys 0 and 3 both order by flag,
  // key 1 by name and key 2 by folder.
  ListFile(results, "r/m.txt", "m").flag = 2;
  ListFile(results, "q/z.txt", "z").flag = -1;
  ListFile(results, "p/k.txt", "k").flag = 0;
  const std::vector<std::pair<int32_t, std::vector<std::string>>> cases = {
      {0, {"z.txt", "k.txt", "m.txt"}},
      {1, {"k.txt", "m.txt", "z.txt"}},
      {2, {"k.txt", "z.txt", "m.txt"}},
      {3, {"z.txt", "k.txt", "m.txt"}},
  };
  for (const auto& [key, names] : cases) {
    ASSERT_EQ(api::SortResult(key, 0), 1);
    EXPECT_EQ(Names(results), names) << key;
  }
  EXPECT_EQ(api::SortResult(4, 0), -1);
  EXPECT_NE(ErrorLogText().find("SortResult"), std::string::npos);

  ListFile(*engine().no_match_list, "n1", "1");
  ListFile(*engine().no_match_list, "n0", "0");
  // The second argument 1 sorts descending, so n1 comes before n0.
  EXPECT_EQ(api::SortResultNoMatch(1, 1), 1);
  EXPECT_EQ(Names(*engine().no_match_list), (std::vector<std::string>{"n1", "n0"}));
  EXPECT_EQ(api::SortResultError(1, 0), -1);  // fewer than two items
}

}  // namespace
}  // namespace tenvik
