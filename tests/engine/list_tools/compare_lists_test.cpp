/*
 * Exercises CompareLists, which matches the scan list against the folder list by one key and sets
 * flag 1 on each item that has a partner in the other list. It then selects either the partnered
 * items or, when the second argument is 0, the items without a partner.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"

namespace tenvik {
namespace {

using NameSet = std::set<std::string>;

class CompareListsTest : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    for (const char* name : {"s/a", "s/b", "s/b2/b", "s/c", "s/e"}) ListFile(scan_list(), name, "1");
    for (const char* name : {"f/B", "f/c", "f/d", "f/a", "f/x/a"}) ListFile(folder_list(), name, "1");
    // s/e starts with flag -1 so the first test can show that the compare resets every flag before
    // it matches.
    scan_list().As<FileItem>(4)->flag = -1;
  }

  static int FlagCount(ItemList& list, int32_t flag) {
    int count = 0;
    for (uint32_t i = 0; i < list.Count(); ++i) count += list.As<FileItem>(i)->flag == flag;
    return count;
  }

  NameSet Flagged(ItemList& list) {
    NameSet out;
    for (uint32_t i = 0; i < list.Count(); ++i) {
      if (list.As<FileItem>(i)->flag == 1) out.emplace(list.As<FileItem>(i)->name());
    }
    return out;
  }
};

TEST_F(CompareListsTest, MarksThePartnersOfBothLists) {
  EXPECT_EQ(api::CompareLists(TV_COL_FILENAME, 1), 1);
  EXPECT_EQ(SelectedNames(scan_list()), (NameSet{"a", "b", "c"}));
  EXPECT_EQ(Flagged(scan_list()), (NameSet{"a", "b", "c"}));
  // Folder item B is paired with scan item b, so names match without regard to case.
  EXPECT_EQ(SelectedNames(folder_list()), (NameSet{"a", "B", "c"}));
  EXPECT_EQ(FlagCount(folder_list(), 1), 4);  // both a's, B and c
  EXPECT_EQ(FlagCount(scan_list(), -1), 0);   // every flag was cleared first
}

TEST_F(CompareListsTest, WithoutKeepTheItemsWithoutPartnerAreSelected) {
  EXPECT_EQ(api::CompareLists(99, 0), 1);  // an unknown key compares by state: all equal
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, 1), 0);
  EXPECT_EQ(api::CompareLists(TV_COL_FILENAME, 0), 1);
  EXPECT_EQ(SelectedNames(scan_list()), (NameSet{"e"}));
  EXPECT_EQ(SelectedNames(folder_list()), (NameSet{"d"}));
  // The set hides that both folder a's are flagged; FlagCount in the first test counts them.
  EXPECT_EQ(Flagged(folder_list()), (NameSet{"a", "B", "c"}));
}

}  // namespace
}  // namespace tenvik
