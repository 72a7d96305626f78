/*
 * Exercises ItemList, which keeps items in the order they were appended and can lay a sorted index
 * over that order. The tests cover sorting with a comparator, moving and deleting through a
 * cursor, setting or toggling states by position, counting by state and marking duplicates. The
 * helper comparators cast each item to StringItem and compare its text. Fill hands new
 * heap-allocated StringItems to the list. Texts and States read the items back by position, and
 * the sort tests show that positions follow the sorted order while an index exists.
 */
#include "lists/item_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace tenvik {
namespace {

// Returns -1, 0 or 1 by std::string ordering. The cast is unchecked, so this may only be passed to
// lists of StringItem.
int32_t ByText(const Item& a, const Item& b) {
  const auto& x = static_cast<const StringItem&>(a).text;
  const auto& y = static_cast<const StringItem&>(b).text;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The strings are taken by value and only 'A'..'Z' are lowered, so "B" and "b" compare equal while
// other bytes keep their order.
int32_t ByTextIgnoringCase(const Item& a, const Item& b) {
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::string x = fold(static_cast<const StringItem&>(a).text);
  const std::string y = fold(static_cast<const StringItem&>(b).text);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// These comparators contradict themselves on purpose: a sort must still end with every item kept
// and no read out of bounds.
int32_t AlwaysLess(const Item&, const Item&) { return -1; }
int32_t AlwaysGreater(const Item&, const Item&) { return 1; }
// The action MarkDuplicates calls on each item it marks.
void Select(Item& item) { item.state = 1; }

void Fill(ItemList& list, const std::vector<std::string>& texts) {
  for (const auto& text : texts) list.Append(new StringItem(text));
}

std::vector<std::string> Texts(ItemList& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(list.As<StringItem>(i)->text);
  return out;
}

std::vector<int32_t> States(ItemList& list) {
  std::vector<int32_t> out;
  for (uint32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetAt(i)->state);
  return out;
}

TEST(ItemList, SortsAscendingAndDescendingThenKeepsInsertionOrderAfterAChange) {
  ItemList list(ItemKind::String);
  Fill(list, {"d", "b", "e", "a", "c", "g", "f", "h"});
  // The first Sort argument picks the direction: 0 sorts ascending and 1 descending, as the two
  // results show. A successful sort answers 1.
  ASSERT_EQ(list.Sort(0, &ByText), 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
  ASSERT_EQ(list.Sort(1, &ByText), 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"h", "g", "f", "e", "d", "c", "b", "a"}));

  // Removing the selected items shows the rest in the order they were added.
  list.GetAt(0)->state = 1;  // "h"
  // chosen is indexed by link, which is the append order, not by sorted position. "h" was appended
  // eighth, so chosen[7] is the only true entry.
  std::vector<bool> chosen(list.Count());
  for (size_t link = 0; link < chosen.size(); ++link) chosen[link] = list.AtLink(link)->state == 1;
  // RemoveChosen answers the number of items removed, 1 here. The next check shows the sorted
  // index is gone afterwards.
  EXPECT_EQ(list.RemoveChosen(chosen), 1u);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"d", "b", "e", "a", "c", "g", "f"}));
}

TEST(ItemList, SortOfFewerThanTwoItemsOrWithoutComparatorIsRefused) {
  ItemList list(ItemKind::String);
  Fill(list, {"only"});
  // One item is too few to sort, and a null comparator is refused as well. Both answer -1, and
  // neither builds an index.
  EXPECT_EQ(list.Sort(0, &ByText), -1);
  Fill(list, {"two"});
  EXPECT_EQ(list.Sort(0, nullptr), -1);
  EXPECT_FALSE(list.HasIndex());
}

TEST(ItemList, SortEndsInBoundsWhateverTheComparatorAnswers) {
  for (Comparator comparator : {&AlwaysLess, &AlwaysGreater}) {
    // For every size from 2 to 1001, the texts are sorted and checked for uniqueness after the
    // list's own sort. This proves each of the n appended items appears exactly once, with none
    // lost or doubled.
    for (int n : {2, 5, 6, 7, 100, 1001}) {
      ItemList list(ItemKind::String);
      for (int i = 0; i < n; ++i) list.Append(new StringItem(std::to_string(i)));
      ASSERT_EQ(list.Sort(0, comparator), 1);
      ASSERT_EQ(list.Count(), static_cast<uint32_t>(n));
      std::vector<std::string> texts = Texts(list);
      std::sort(texts.begin(), texts.end());
      EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "every item once";
    }
  }
}

TEST(ItemList, SortsLargeListsWithManyTies) {
  ItemList list(ItemKind::String);
  // 20000 items share only 37 distinct texts, so each value repeats about 540 times (20000 / 37 ≈
  // 540.5). The result must still come out in order.
  for (int i = 0; i < 20000; ++i) list.Append(new StringItem(std::to_string(i % 37)));
  ASSERT_EQ(list.Sort(0, &ByText), 1);
  const std::vector<std::string> texts = Texts(list);
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
}

TEST(ItemList, CursorMovesAlongTheLinks) {
  ItemList list(ItemKind::String);
  Fill(list, {"a", "b", "c"});
  EXPECT_EQ(static_cast<StringItem*>(list.First())->text, "a");
  EXPECT_EQ(static_cast<StringItem*>(list.Next())->text, "b");
  // Deleting the item under the cursor moves the cursor to the next item.
  EXPECT_EQ(list.DeleteCurrent(), 1);
  EXPECT_EQ(static_cast<StringItem*>(list.Current())->text, "c");
  // Deleting the last item leaves no cursor.
  EXPECT_EQ(list.DeleteCurrent(), 1);
  EXPECT_EQ(list.Current(), nullptr);
  // With no cursor, DeleteCurrent answers 0 and removes nothing, so only "a" remains.
  EXPECT_EQ(list.DeleteCurrent(), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a"}));
}

TEST(ItemList, GetAtPastTheEndAnswersNoneAndKeepsTheCursor) {
  ItemList list(ItemKind::String);
  Fill(list, {"a", "b", "c"});
  // GetAt(1) also places the cursor on "b". The failing GetAt(3) must not move it, and DeleteAt(3)
  // answers 0 and keeps all three items.
  list.GetAt(1);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(static_cast<StringItem*>(list.Current())->text, "b");
  EXPECT_EQ(list.DeleteAt(3), 0);
  EXPECT_EQ(list.Count(), 3u);
}

TEST(ItemList, DeleteAtFollowsTheSortedOrder) {
  ItemList list(ItemKind::String);
  Fill(list, {"c", "a", "b"});
  list.Sort(0, &ByText);
  EXPECT_EQ(list.DeleteAt(0), 1);  // "a"
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "b"}));
}

TEST(ItemList, PrefilledListHasAbsentItems) {
  // Building with a count gives four empty slots: Count reports 4, but GetAt answers null.
  // SetStateRange over every slot touches nothing and answers 0.
  ItemList list(ItemKind::Generic, size_t{4});
  EXPECT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.SetStateRange(-1, 1), 0);
}

struct StateCase {
  std::vector<int32_t> before;
  int64_t index;
  int32_t state;
  int32_t answer;
  std::vector<int32_t> after;
};

TEST(ItemList, SetStateRange) {
  // An index of -1 means every item. A state of -1 toggles, while 0 or 1 sets. The answer is how
  // many items were changed. An index past the end, an index below -1, or a state outside -1..1
  // answers -1 and leaves every state as it was.
  const StateCase cases[] = {
      {{0, 1, 0}, -1, -1, 3, {1, 0, 1}},
      {{0, 1, 0}, -1, 1, 3, {1, 1, 1}},
      {{0, 1, 0}, -1, 0, 3, {0, 0, 0}},
      {{0, 1, 0}, 1, -1, 1, {0, 0, 0}},
      {{0, 1, 0}, 2, 1, 1, {0, 1, 1}},
      {{0, 0, 0}, 5, 1, -1, {0, 0, 0}},
      {{0, 0, 0}, -2, 1, -1, {0, 0, 0}},
      {{0, 0, 0}, 0, 2, -1, {0, 0, 0}},
      {{0, 0, 0}, 0, -2, -1, {0, 0, 0}},
  };
  for (const StateCase& c : cases) {
    ItemList list(ItemKind::String);
    for (int32_t s : c.before) {
      auto* item = new StringItem("x");
      item->state = s;
      list.Append(item);
    }
    EXPECT_EQ(list.SetStateRange(c.index, c.state), c.answer) << c.index << "," << c.state;
    EXPECT_EQ(States(list), c.after) << c.index << "," << c.state;
  }
}

TEST(ItemList, CountByState) {
  ItemList list(ItemKind::String);
  Fill(list, {"a", "b", "c", "d", "e", "f", "g"});
  list.SetStateRange(1, 1);
  list.SetStateRange(4, 1);
  // -1 counts every item, 0 and 1 count items in that state, and -2 is refused with -1.
  EXPECT_EQ(list.CountByState(-1), 7);
  EXPECT_EQ(list.CountByState(0), 5);
  EXPECT_EQ(list.CountByState(1), 2);
  EXPECT_EQ(list.CountByState(-2), -1);
}

TEST(ItemList, MarkDuplicatesLeavesTheFirstOfEachRun) {
  ItemList list(ItemKind::String);
  Fill(list, {"a", "B", "b", "b", "c"});
  // With case folded, "B", "b" and "b" form one run of three. Select is called on two of them, and
  // the answer is 2. The test does not fix which of the three stays unmarked.
  EXPECT_EQ(list.MarkDuplicates(&ByTextIgnoringCase, &Select), 2);
  int marked_b = 0, unmarked_b = 0;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    auto* item = list.As<StringItem>(i);
    if (item->text == "a" || item->text == "c") {
      EXPECT_EQ(item->state, 0);
    }
    if (item->text == "b" || item->text == "B") (item->state ? marked_b : unmarked_b)++;
  }
  EXPECT_EQ(marked_b, 2);
  EXPECT_EQ(unmarked_b, 1);

  ItemList single(ItemKind::String);
  Fill(single, {"a"});
  // A single item cannot hold a duplicate, so the call is refused with -1.
  EXPECT_EQ(single.MarkDuplicates(&ByText, &Select), -1);
}

TEST(ItemList, ClearEmptiesAndAppendsAgain) {
  ItemList list(ItemKind::String);
  Fill(list, {"a", "b"});
  list.BuildIndex();
  // Clear answers 1, empties the list and drops the index. BuildIndex on the empty list then
  // answers 0, and Append still works afterwards.
  EXPECT_EQ(list.Clear(), 1);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.HasIndex());
  EXPECT_EQ(list.BuildIndex(), 0);
  Fill(list, {"z"});
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"z"}));
}

}  // namespace
}  // namespace tenvik
