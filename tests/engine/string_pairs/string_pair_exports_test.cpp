/*
 * Drives the engine's exported string-pair and replace-list calls: adding, updating, reading into
 * caller buffers, loading and saving tab-separated files, sorting, and the answer each gives on
 * bad input. Reads go through accessors that fill a buffer and answer 1. A refused read is shown
 * as the untouched buffer in angle brackets. Failures answer -1, and some also add error records,
 * which the tests count. The replace list is a separate one-column list loaded from plain lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/exports.h"
#include "support/engine_fixture.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik {
namespace {

using testing::ReadFile;

// Tests talk to the engine only through the api calls; the helpers turn their buffers and counts
// into strings and pairs that can be compared.
class StringPairs : public testing::EngineTest {
 protected:
  std::string Find(int32_t i) { return Text(&api::GetFindString, i); }
  std::string Replacement(int32_t i) { return Text(&api::GetReplaceString, i); }
  std::string Value(int32_t i) { return Text(&api::get_replace_value, i); }

  using Accessor = int32_t (*)(int32_t, char*, int32_t);
  // The buffer starts as "<untouched>". Any answer other than 1 yields that buffer wrapped in
  // "<...>". A read the accessor refused without writing therefore comes back as kAbsent.
  static std::string Text(Accessor accessor, int32_t index) {
    char buffer[TV_TEXT_BUFFER_SIZE] = "<untouched>";
    if (accessor(index, buffer, sizeof buffer) != 1) return "<" + std::string(buffer) + ">";
    return buffer;
  }
  // GetCount with -1 counts every pair; with 1 it counts only the selected ones, as the first test
  // shows.
  std::vector<std::pair<std::string, std::string>> Pairs() {
    std::vector<std::pair<std::string, std::string>> out;
    const int32_t count = api::GetCount(TV_STRING_PAIR_LIST, -1);
    for (int32_t i = 0; i < count; ++i) out.emplace_back(Find(i), Replacement(i));
    return out;
  }
};

using PairList = std::vector<std::pair<std::string, std::string>>;
// This is what Text gives for an out-of-range index. The tests also get it where a side was stored
// empty or null, so such a side never reads back as "".
constexpr const char* kAbsent = "<<untouched>>";

TEST_F(StringPairs, AddUpdateAndReadBack) {
  // Each add answers the new pair count. A null replacement and an empty find are both stored, but
  // each reads back as absent.
  EXPECT_EQ(api::AddStringPair("find", "repl"), 1);
  EXPECT_EQ(api::AddStringPair("only", nullptr), 2);
  EXPECT_EQ(api::AddStringPair("", "x"), 3);
  EXPECT_EQ(Pairs(), (PairList{{"find", "repl"}, {"only", kAbsent}, {kAbsent, "x"}}));
  EXPECT_EQ(api::GetCount(TV_STRING_PAIR_LIST, 1), 0);  // added unselected

  // SetState with 1 selects pair 0; updating a pair does not clear its selection.
  ASSERT_EQ(api::SetState(TV_STRING_PAIR_LIST, 0, 1), 1);
  EXPECT_EQ(api::UpdateStringPair(0, "", "new"), 1);
  EXPECT_EQ(Find(0), kAbsent);
  EXPECT_EQ(Replacement(0), "new");
  EXPECT_EQ(api::GetCount(TV_STRING_PAIR_LIST, 1), 1);  // the state stays
  // Index 3 is one past the three pairs; it and -1 both answer -1 without an error record.
  EXPECT_EQ(api::UpdateStringPair(3, "a", "b"), -1);
  EXPECT_EQ(api::UpdateStringPair(-1, "a", "b"), -1);
  EXPECT_EQ(Find(7), kAbsent);
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(StringPairs, AccessorsHonourTheBufferSizeAndShowACut) {
  ASSERT_EQ(api::AddStringPair("abcdefghij", "xy"), 1);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // "abcdefghij" does not fit in 8 bytes, so it is cut and marked: "abc" plus " ..." plus the NUL
  // fill exactly 8, and byte 8 is left alone.
  EXPECT_EQ(api::GetFindString(0, buffer, 8), 1);
  EXPECT_STREQ(buffer, "abc ...");
  EXPECT_EQ(buffer[8], '#');
  // Three bytes leave no room for the mark, so only "ab" and its NUL are written.
  EXPECT_EQ(api::GetFindString(0, buffer, 3), 1);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(api::GetReplaceString(0, buffer, 3), 1);
  EXPECT_STREQ(buffer, "xy");
  // A zero size or a null buffer is refused outright.
  EXPECT_EQ(api::GetFindString(0, buffer, 0), -1);
  EXPECT_EQ(api::GetFindString(0, nullptr, 8), -1);
}

TEST_F(StringPairs, LoadsFilesWithEitherLineEnd) {
  struct Case {
    std::string content;
    int32_t answer;
    PairList pairs;
  };
  // Each load replaces the list with the file's pairs. A third field is dropped, and a last line
  // without an ending still counts. An empty line or a NUL byte stops the load with -1 but keeps
  // the pairs read before it. Non-ASCII and control bytes are kept as they are.
  const std::vector<Case> cases = {
      {"find\trepl\r\nabc\r\n", 2, {{"find", "repl"}, {"abc", kAbsent}}},
      {"find\trepl\nabc", 2, {{"find", "repl"}, {"abc", kAbsent}}},
      {"a\tb\tc\r\n", 1, {{"a", "b"}}},
      {"a\t\r\n", 1, {{"a", kAbsent}}},
      {"\tb\r\n", 1, {{kAbsent, "b"}}},
      {"a\tb\r\n\r\nc\td\r\n", -1, {{"a", "b"}}},
      {"a\tb\r\n\r\n", -1, {{"a", "b"}}},
      {"\r\n", -1, {}},
      {std::string("a\tb\r\nc\0d\te\r\n", 13), -1, {{"a", "b"}}},
      {"\x01\xFF\xC3\xA9\tq\x7F\r\n", 1, {{"\x01\xFF\xC3\xA9", "q\x7F"}}},
  };
  for (const auto& c : cases) {
    const std::string file = temp_.Write("pairs.rsl", c.content);
    EXPECT_EQ(api::LoadStringPair(file.c_str()), c.answer) << c.content;
    EXPECT_EQ(Pairs(), c.pairs) << c.content;
  }
}

// These refusals come before any line is read, so the list survives and no error record is
// written. An empty first line, by contrast, leaves the list empty.
TEST_F(StringPairs, LoadRefusalsKeepThePairsOnScreen) {
  ASSERT_EQ(api::AddStringPair("keep", "me"), 1);
  const std::string empty = temp_.Write("empty.rsl", "");
  EXPECT_EQ(api::LoadStringPair(empty.c_str()), -1);
  EXPECT_EQ(api::LoadStringPair(temp_.File("missing.rsl").c_str()), -1);
  EXPECT_EQ(api::LoadStringPair(""), -1);
  EXPECT_EQ(api::LoadStringPair(nullptr), -1);
  EXPECT_EQ(Pairs(), (PairList{{"keep", "me"}}));
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(StringPairs, AnEmptyLineEndsTheLoadWithARecordNamingIt) {
  // Line numbers count from 1: the empty line here is the third.
  const std::string file = temp_.Write("pairs.rsl", "a\tb\r\nc\td\r\n\r\ne\tf\r\n");
  EXPECT_EQ(api::LoadStringPair(file.c_str()), -1);
  EXPECT_EQ(ErrorRecordCount(), 1);
  EXPECT_NE(ErrorLogText().find("Line 3 of the string-pair file is empty"), std::string::npos)
      << ErrorLogText();
}

TEST_F(StringPairs, ANulByteEndsTheLoadWithARecord) {
  // UTF-16 text has a NUL after each ASCII byte, so the load stops at once and logs the NUL.
  const std::string file = temp_.Write("utf16.rsl", std::string("a\0\t\0b\0\r\0\n\0", 10));
  EXPECT_EQ(api::LoadStringPair(file.c_str()), -1);
  EXPECT_NE(ErrorLogText().find("NUL byte"), std::string::npos);
}

TEST_F(StringPairs, LongLinesLoadWhole) {
  const std::string find(100 * 1024, 'f');
  // The find field is 100 KiB long. Saving it back gives the same bytes, so no length cap cuts the
  // line on load or save.
  const std::string file = temp_.Write("long.rsl", find + "\t" + std::string(50, 'r') + "\r\n");
  ASSERT_EQ(api::LoadStringPair(file.c_str()), 1);
  const std::string saved = temp_.File("saved.rsl");
  ASSERT_EQ(api::SaveStringPair(saved.c_str(), 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(saved), ReadFile(file)));
}

TEST_F(StringPairs, AnInterruptedLoadKeepsThePairsRead) {
  std::string content;
  for (int i = 0; i < 150; ++i) content += "p" + std::to_string(i) + "\tr\r\n";
  const std::string file = temp_.Write("many.rsl", content);
  // The host's first answer to an interrupt check is 1. The load then answers 0 and keeps the 101
  // of 150 pairs it had read.
  host().interrupt_answers = {1};
  EXPECT_EQ(api::LoadStringPair(file.c_str()), 0);
  EXPECT_EQ(api::GetCount(TV_STRING_PAIR_LIST, -1), 101);
}

TEST_F(StringPairs, SavesOddBytesAndLoadsThemBack) {
  // Nothing is escaped on save: backslashes, quotes, "^M^J" text and leading or trailing blanks go
  // out as they are. An absent replacement is written as an empty field after the tab.
  const PairList pairs = {{"caf\xC3\xA9", "\xFF\x01 x"},
                          {"only find", kAbsent},
                          {"a\\b\"c", "^M^J"},
                          {" lead", "trail "}};
  // An empty string stands for the absent side, since kAbsent is only how reading back shows it.
  for (const auto& [find, replacement] : pairs)
    api::AddStringPair(find.c_str(), replacement == kAbsent ? "" : replacement.c_str());
  const std::string file = temp_.File("odd.rsl");
  ASSERT_EQ(api::SaveStringPair(file.c_str(), 0), 4);
  EXPECT_TRUE(testing::SameBytes(ReadFile(file), "caf\xC3\xA9\t\xFF\x01 x\r\nonly find\t\r\na\\b\"c\t^M^J\r\n lead\ttrail \r\n"));
  ASSERT_EQ(api::LoadStringPair(file.c_str()), 4);
  EXPECT_EQ(Pairs(), pairs);
}

TEST_F(StringPairs, SavingSkipsPairsThatCannotStandInALine) {
  api::AddStringPair("good", "one");
  // A tab in a find field, or CR or LF in a replacement, cannot be kept on one line. Each such
  // pair is skipped with one error record, so 3 records, and the save answers 1 pair written.
  api::AddStringPair("tab\there", "x");
  api::AddStringPair("y", "line\r\nend");
  api::AddStringPair("z", "lf\n");
  const std::string file = temp_.File("skip.rsl");
  EXPECT_EQ(api::SaveStringPair(file.c_str(), 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(file), "good\tone\r\n"));
  EXPECT_EQ(ErrorRecordCount(), 3);
  EXPECT_NE(ErrorLogText().find("SaveStringPair"), std::string::npos);
  EXPECT_EQ(testing::ToUtf8(host().infos.back()), "Now saving string pairs");
}

TEST_F(StringPairs, SavesOnlyTheSelectedPairsWhenAsked) {
  api::AddStringPair("a", "1");
  api::AddStringPair("b", "2");
  const std::string file = temp_.File("sel.rsl");
  // With 1, only selected pairs are saved. With none selected the file is still written, empty,
  // and the answer is 0.
  EXPECT_EQ(api::SaveStringPair(file.c_str(), 1), 0);
  EXPECT_TRUE(testing::SameBytes(ReadFile(file), ""));
  api::SetState(TV_STRING_PAIR_LIST, 1, 1);
  EXPECT_EQ(api::SaveStringPair(file.c_str(), 1), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(file), "b\t2\r\n"));
}

TEST_F(StringPairs, SaveFailuresAnswerMinusOne) {
  api::AddStringPair("a", "1");
  // The replace list is filled first so that save_replace_list has a value to write when its close
  // fails.
  ASSERT_EQ(api::load_replace_list(temp_.Write("values.txt", "v\r\n").c_str()), 1);
  EXPECT_EQ(api::SaveStringPair("", 0), -1);
  EXPECT_EQ(api::SaveStringPair(temp_.File("no/such/dir.rsl").c_str(), 0), -1);
  testing::FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  // The first write fails with ENOSPC; later the second close fails with EIO. Both saves answer
  // -1.
  ops.FailNth(testing::FailingFileOps::Call::Write, 1, ENOSPC);
  EXPECT_EQ(api::SaveStringPair(temp_.File("full.rsl").c_str(), 0), -1);
  ops.FailNth(testing::FailingFileOps::Call::Close, 2, EIO);
  EXPECT_EQ(api::save_replace_list(temp_.File("full.txt").c_str()), -1);
}

TEST_F(StringPairs, SortsByEachKeyInBothDirections) {
  api::AddStringPair("b", "z");
  api::AddStringPair("A", "y");
  api::AddStringPair("", "x");
  api::AddStringPair("c", "");
  api::SetState(TV_STRING_PAIR_LIST, 0, 1);
  struct Case {
    int32_t key, direction;
    std::vector<std::string> finds;
  };
  const std::string none = kAbsent;
  // Key 1 sorts by find and key 2 by replacement; an empty field comes first in direction 0.
  // Direction 1 reverses the order, and direction 5 gives the same order as 1. Key 0 sorts by
  // selection.
  const std::vector<Case> cases = {
      {1, 0, {none, "A", "b", "c"}},
      {1, 1, {"c", "b", "A", none}},
      {2, 0, {"c", none, "A", "b"}},
      {2, 5, {"b", "A", none, "c"}},
      {0, 1, {"b"}},  // only the selected pair is certain to come first
  };
  for (const auto& c : cases) {
    ASSERT_EQ(api::SortString(c.key, c.direction), 1);
    for (size_t i = 0; i < c.finds.size(); ++i) EXPECT_EQ(Find(static_cast<int32_t>(i)), c.finds[i]);
  }
  EXPECT_EQ(testing::ToUtf8(host().infos.back()), "Now sorting entries");
}

TEST_F(StringPairs, SortRefusesKeysOutsideItsTable) {
  api::AddStringPair("a", "b");
  api::AddStringPair("c", "d");
  // SortString takes keys 0 to 2 in these tests, and sort_replace_list refuses key 2. Each refusal
  // adds one record naming the check and the call.
  EXPECT_EQ(api::SortString(3, 0), -1);
  EXPECT_EQ(api::sort_replace_list(2, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 2);
  EXPECT_NE(ErrorLogText().find("Checking sort option"), std::string::npos);
  EXPECT_NE(ErrorLogText().find("sort_replace_list"), std::string::npos);
  api::Clear(TV_STRING_PAIR_LIST);
  api::AddStringPair("a", "b");
  // A list of fewer than two pairs is refused as well.
  EXPECT_EQ(api::SortString(1, 0), -1);  // fewer than two pairs
}

TEST_F(StringPairs, ReplaceListRoundTripsAndSkipsBlankLines) {
  // Both line ends are accepted, blank lines are skipped and the unterminated last line counts, so
  // 4 values: one, two, three, "\xC3\xA9 four".
  const std::string file = temp_.Write("values.txt", "one\r\n\r\ntwo\n\nthree\r\n\xC3\xA9 four");
  ASSERT_EQ(api::load_replace_list(file.c_str()), 4);
  EXPECT_EQ(Value(1), "two");
  // Descending, the lead byte 0xC3 sorts above every ASCII letter, giving é four, two, three, one.
  // The save then writes each value with CRLF.
  ASSERT_EQ(api::sort_replace_list(1, 1), 1);  // bytes above 0x7F after the letters
  EXPECT_EQ(Value(0), "\xC3\xA9 four");
  const std::string saved = temp_.File("saved.txt");
  ASSERT_EQ(api::save_replace_list(saved.c_str()), 4);
  EXPECT_TRUE(testing::SameBytes(ReadFile(saved), "\xC3\xA9 four\r\ntwo\r\nthree\r\none\r\n"));
  ASSERT_EQ(api::load_replace_list(saved.c_str()), 4);
  EXPECT_EQ(Value(1), "two");
  EXPECT_EQ(Value(3), "one");
  EXPECT_EQ(Value(4), kAbsent);
}

TEST_F(StringPairs, ReplaceListRefusalsEmptyTheList) {
  const std::string file = temp_.Write("values.txt", "a\r\nb\r\n");
  ASSERT_EQ(api::load_replace_list(file.c_str()), 2);
  // Unlike the string-pair load, a refused replace-list load empties the list first: the count
  // drops from 2 to 0.
  EXPECT_EQ(api::load_replace_list(""), -1);
  EXPECT_EQ(api::GetCount(TV_REPLACE_LIST, -1), 0);
  EXPECT_EQ(api::load_replace_list(temp_.Write("empty.txt", "").c_str()), -1);
  EXPECT_EQ(api::save_replace_list(nullptr), -1);
}

TEST_F(StringPairs, FixedListsAnswerMinusOneWithoutTheEngine) {
  // After Terminate every call answers -1. Initialize brings the engine back for the fixture's
  // remaining use.
  api::Terminate();
  EXPECT_EQ(api::AddStringPair("a", "b"), -1);
  EXPECT_EQ(api::GetFindString(0, nullptr, 0), -1);
  EXPECT_EQ(api::SortString(1, 0), -1);
  EXPECT_EQ(api::load_replace_list("x"), -1);
  ASSERT_EQ(api::Initialize(), 1);
}

}  // namespace
}  // namespace tenvik
