/*
 * Tests the comparators FileComparator hands out for sort keys 0 to 11 against FileItem fields:
 * name, folder, path, type, size, flag and state. Fields are compared only once an item has read
 * them through Info() or Type(), and an unread text sorts first. The same comparators drive
 * ItemList::Sort and ItemList::MarkDuplicates.
 */
#include "files/file_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/file_item.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

// Collects the names of the list's items in list order; every item must be a FileItem.
std::vector<std::string> Names(ItemList& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    out.emplace_back(list.As<FileItem>(i)->name());
  }
  return out;
}

// Keys 0 to 11 are mapped, and anything outside that range gives a null comparator.
TEST(FileKeys, KeysOutsideTheTableHaveNoComparator) {
  EXPECT_EQ(FileComparator(-1), nullptr);
  EXPECT_EQ(FileComparator(12), nullptr);
  for (int32_t key = 0; key <= 11; ++key) EXPECT_NE(FileComparator(key), nullptr) << key;
}

// Only ASCII letters are folded, so the two readme names compare equal. The non-ASCII bytes sort
// after the letters in "Zeta". Folders compare "/a" before "/b", and a name that is a prefix of
// another sorts first.
TEST(FileKeys, NamesAndFoldersSortWithoutCaseFoldingOnlyAsciiLetters) {
  FileItem upper("/b/README.TXT"), lower("/a/readme.txt"), other("/c/Zeta"), accent("/d/\xc3\xa9");
  EXPECT_EQ(CompareFileName(upper, lower), 0);
  EXPECT_LT(CompareFileName(lower, other), 0);
  EXPECT_GT(CompareFileName(accent, other), 0);  // bytes above 0x7f after letters
  EXPECT_LT(CompareFileFolder(lower, upper), 0);
  EXPECT_LT(CompareFileFullPath(lower, upper), 0);
  EXPECT_LT(CompareFileName(FileItem("/a/ab"), FileItem("/a/abc")), 0);
}

// An item built without a path has no texts, so it sorts before any named item; types compare
// equal until Type() has read one of them.
TEST(FileKeys, MissingTextsGoFirstAndTwoMissingAreEqual) {
  FileItem none, named("/a/x");
  EXPECT_LT(CompareFileName(none, named), 0);
  EXPECT_GT(CompareFileName(named, none), 0);
  EXPECT_EQ(CompareFileName(none, none), 0);
  EXPECT_EQ(CompareFileType(none, named), 0);  // neither type was read
  named.Type();
  EXPECT_LT(CompareFileType(none, named), 0);
}

// "12" is 2 bytes against 3000, so sizes compare as numbers, not as texts. A flag of -1 sorts
// before 0 and a state of 1 after 0.
TEST(FileKeys, NumbersSortAsWholeValues) {
  testing::TempDir dir;
  FileItem small(dir.Write("s", "12")), large(dir.Write("l", std::string(3000, 'x')));
  small.Info();
  large.Info();
  EXPECT_LT(CompareFileSize(small, large), 0);
  EXPECT_GT(CompareFileSize(large, small), 0);
  FileItem flagged, normal;
  flagged.flag = -1;
  EXPECT_LT(CompareFileFlag(flagged, normal), 0);
  flagged.state = 1;
  EXPECT_GT(CompareState(flagged, normal), 0);
}

// a and b have the same size, times and case-folded name, while c differs in size, so exactly one
// pair is found. MarkDuplicates answers 1 and marks one 3-byte item of that pair.
TEST(FileKeys, RealDuplicatesAreEqualInNameSizeWriteTimeAndAttributes) {
  testing::TempDir dir;
  const std::string a = dir.Write("one/Same.txt", "abc");
  const std::string b = dir.Write("two/same.TXT", "abc");
  const std::string c = dir.Write("three/same.txt", "abcd");
  struct timespec times[2] = {{1000, 0}, {2000, 0}};
  for (const auto& p : {a, b, c}) ::utimensat(AT_FDCWD, p.c_str(), times, 0);
  ItemList list(ItemKind::File);
  for (const auto& p : {a, b, c}) {
    auto item = std::make_unique<FileItem>(p);
    item->Info();
    list.Append(std::move(item));
  }
  EXPECT_EQ(list.MarkDuplicates(FileComparator(kFileKeyRealDuplicate),
                                [](Item& item) { item.state = 1; }),
            1);
  int selected_small = 0;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    auto* item = list.As<FileItem>(i);
    if (item->state == 1) {
      EXPECT_EQ(item->size(), 3u);
      ++selected_small;
    }
  }
  EXPECT_EQ(selected_small, 1);
}

// Sort answers 1 and orders by name without case, whatever the folders: A, b, c.
TEST(FileKeys, SortByNameOrdersTheList) {
  ItemList list(ItemKind::File);
  for (const char* p : {"/x/c.txt", "/x/A.txt", "/y/b.txt"}) list.Append(new FileItem(p));
  ASSERT_EQ(list.Sort(0, FileComparator(TV_COL_FILENAME)), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.txt", "b.txt", "c.txt"}));
}

}  // namespace
}  // namespace tenvik
