// The four writers over a searched text and its matches.
#include "writers/match_writers.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <filesystem>

#include "support/same_bytes.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::ReadFile;
using writers::WriteCaseChanged;
using writers::WriteMatchReplacements;
using writers::WriteNumbered;
using writers::WriteReplaced;

class MatchWritersTest : public testing::RewriteTest {};

// One row per WriteReplaced call over "one two one" with both "one" matched; answer is the count
// the call should return, the number of matches written.
struct ReplaceCase {
  const char* name;
  const char* replacement;
  int32_t mode;
  bool drop_second;
  const char* expected;
  int32_t answer;
};

TEST_F(MatchWritersTest, WriteReplacedPlacesTheTextByBlockMode) {
  // Modes as the rows show: 0 replaces the match, 1 inserts before it, 2 inserts after it, and 7
  // acts like 0; an empty or null replacement deletes the match.
  const ReplaceCase cases[] = {
      {"replace", "1", 0, false, "1 two 1", 2},
      {"second dropped", "1", 0, true, "1 two one", 1},
      {"insert before", "<", 1, false, "<one two <one", 2},
      {"insert after", ">", 2, false, "one> two one>", 2},
      {"empty deletes", "", 0, false, " two ", 2},
      {"absent deletes", nullptr, 0, false, " two ", 2},
      {"other modes replace", "#", 7, false, "# two #", 2},
  };
  for (const ReplaceCase& c : cases) {
    const std::string path = Load("one.txt", "one two one");
    MatchEvery("one");
    // A state of 0 drops the second match, so it is left as it stands and not counted: "1 two one"
    // with an answer of 1.
    if (c.drop_second) find().match_list().As<MatchRecord>(1)->state = 0;
    EXPECT_EQ(WriteReplaced(find(), Target(path.c_str()), c.replacement, c.mode, 0), c.answer) << c.name;
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), c.expected)) << c.name;
  }
  // None of the rows may leave an error record.
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(MatchWritersTest, TheCaretFlagTranslatesCaretFormsButKeepsEscapes) {
  const std::string path = Load("c.txt", "a-b-c");
  MatchEvery("-");
  // With the last argument at 1, caret forms are translated: "^M^J" becomes CR LF at each of the
  // two matches.
  ASSERT_EQ(WriteReplaced(find(), Target(path.c_str()), "^M^J", 0, 1), 2);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "a\r\nb\r\nc"));
  Load("c.txt", "a-b");
  MatchEvery("-");
  // The keyword "#" becomes the start value 7 and the second "^I" becomes a tab, while the first,
  // escaped by a backslash, is written as it stands, backslash included.
  ASSERT_EQ(WriteNumbered(find(), Target(path.c_str()), "\\^I#^I", "#", 7, 1, 0, 1), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "a\\^I7\tb")) << "an escaped caret form stays with its escape";
  Load("c.txt", "a-b");
  MatchEvery("-");
  // With the flag at 0, the caret form is written literally.
  ASSERT_EQ(WriteReplaced(find(), Target(path.c_str()), "^M", 0, 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "a^Mb"));
}

TEST_F(MatchWritersTest, ContentWithNulBytesIsWrittenWhole) {
  // The length is given so the string keeps both NULs. Replacing "one" (3 bytes) with "1" gives 10
  // bytes.
  const std::string content("a\0b one\0tail", 12);
  const std::string path = Load("nul.bin", content);
  MatchEvery("one");
  ASSERT_EQ(WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), std::string("a\0b 1\0tail", 10)));
}

TEST_F(MatchWritersTest, AFileWithNoKeptMatchIsNotTouched) {
  const std::string path = Load("one.txt", "one two one");
  MatchEvery("one");
  // Every match is dropped here, so the writer has nothing to place and answers 0.
  find().match_list().SetStateRange(-1, 0);
  // The file's identity is taken before the call; an equal identity afterwards shows that the file
  // was not replaced by a new one.
  const platform::FileIdentity before = Status(path).id;
  EXPECT_EQ(WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), 0);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "one two one"));
  EXPECT_EQ(Status(path).id, before) << "not even rewritten with the same content";
}

struct NumberCase {
  const char* name;
  const char* replacement;
  const char* keyword;
  int32_t start, increment, mode;
  bool drop_middle;
  const char* expected;
};

// Each kept "x" gets the counter's current value, and then the counter moves by increment. A
// dropped match does not move it, so "middle dropped" writes 10 and 15, not 10 and 20. A keyword
// that occurs twice takes the same value both times.
TEST_F(MatchWritersTest, WriteNumberedCountsOnlyKeptMatches) {
  const NumberCase cases[] = {
      {"by five", "item #", "#", 10, 5, 0, false, "item 10 item 15 item 20"},
      {"middle dropped", "item #", "#", 10, 5, 0, true, "item 10 x item 15"},
      {"negative start", "#", "#", -2, 1, 0, false, "-2 -1 0"},
      {"keyword twice", "#-#", "#", 1, 1, 0, false, "1-1 2-2 3-3"},
      {"insert after", ":#", "#", 1, 1, 2, false, "x:1 x:2 x:3"},
      {"empty keyword keeps the text", "n", "", 1, 1, 0, false, "n n n"},
      {"empty replacement deletes", "", "#", 1, 1, 0, false, "  "},
  };
  for (const NumberCase& c : cases) {
    const std::string path = Load("n.txt", "x x x");
    MatchEvery("x");
    if (c.drop_middle) find().match_list().As<MatchRecord>(1)->state = 0;
    // The answer is the number of kept matches written.
    const int32_t kept = c.drop_middle ? 2 : 3;
    EXPECT_EQ(WriteNumbered(find(), Target(path.c_str()), c.replacement, c.keyword, c.start, c.increment,
                            c.mode, 0),
              kept)
        << c.name;
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), c.expected)) << c.name;
  }
}

// Three values from INT32_MAX - 1 by 1 would need INT32_MAX + 1 for the third. From INT32_MIN + 1
// by -1, the third would be INT32_MIN - 1. Both calls must give -1 and one record each, and the
// file stays as it was.
TEST_F(MatchWritersTest, ACounterLeavingThe32BitRangeIsRefusedNotWrapped) {
  const std::string path = Load("n.txt", "x x x");
  MatchEvery("x");
  EXPECT_EQ(WriteNumbered(find(), Target(path.c_str()), "#", "#", INT32_MAX - 1, 1, 0, 0), -1);
  EXPECT_EQ(WriteNumbered(find(), Target(path.c_str()), "#", "#", INT32_MIN + 1, -1, 0, 0), -1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "x x x"));
  EXPECT_EQ(ErrorRecordCount(), 2);
  EXPECT_NE(ErrorLogText().find("leaves the range of 32-bit numbers"), std::string::npos);
  // A replacement without the keyword writes no counter.
  EXPECT_EQ(WriteNumbered(find(), Target(path.c_str()), "x", "#", INT32_MAX, 1, 0, 0), 3);
  // The last value exactly at the limit still fits.
  EXPECT_EQ(WriteNumbered(find(), Target(path.c_str()), "#", "#", INT32_MAX - 2, 1, 0, 0), 3);
  // INT32_MAX - 2 is 2147483645; the next two values are 2147483646 and 2147483647. The call
  // before this one wrote "x" for each "x", so the text it rewrites is still "x x x".
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "2147483645 2147483646 2147483647"));
}

TEST_F(MatchWritersTest, WriteCaseChangedFoldsOnlyAsciiLetters) {
  // The second match, at offset 5 with length 6, covers x, the byte 0xE9, Y, a NUL, z and a space.
  // With 1, its ASCII letters go to upper case, 0xE9 stays as it is, and Q outside every match is
  // left.
  const std::string path = Load("c.txt", std::string("abc1 x\xE9Y\0z Q", 13));
  AddMatch(0, 4);
  AddMatch(5, 6);
  ASSERT_EQ(WriteCaseChanged(find(), Target(path.c_str()), 1), 2);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), std::string("ABC1 X\xE9Y\0Z Q", 13))) << "bytes after a NUL change too";
  Load("c.txt", "ABC1 Q");
  AddMatch(0, 6);
  // With 0, the whole text is one match and its letters go to lower case.
  ASSERT_EQ(WriteCaseChanged(find(), Target(path.c_str()), 0), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "abc1 q"));
}

// The fourth AddMatch argument gives a match its own replacement; the empty one deletes "b", so "a
// b c" becomes "1  333".
TEST_F(MatchWritersTest, WriteMatchReplacementsUsesEachMatchsOwnText) {
  const std::string path = Load("r.txt", "a b c");
  AddMatch(0, 1, 1, "1");
  AddMatch(2, 1, 1, "");
  AddMatch(4, 1, 1, "333");
  ASSERT_EQ(WriteMatchReplacements(find(), Target(path.c_str()), 0), 3);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "1  333"));
}

// Each fault is made after the text is loaded and matched, so the write meets a file or a match
// list that no longer agrees with the loaded text. Each fault must give -1, one new record holding
// its text, an unchanged file and no temporary left behind.
TEST_F(MatchWritersTest, BadInputIsRefusedWithARecordAndTheFileUnchanged) {
  enum class Fault { Vanished, ChangedSize, EmptyText, MatchOutside, Folder };
  const std::pair<Fault, const char*> cases[] = {
      {Fault::Vanished, "could not be opened: No such file or directory"},
      {Fault::ChangedSize, "has changed since it was read"},
      {Fault::EmptyText, "is empty"},
      {Fault::MatchOutside, "has a match outside its content"},
      {Fault::Folder, "it is not a regular file"},
  };
  for (const auto& [fault, record] : cases) {
    const std::string path = Load("f.txt", "one two one");
    MatchEvery("one");
    switch (fault) {
      case Fault::Vanished: std::filesystem::remove(path); break;
      // The file on disk is now one byte longer than the loaded text.
      case Fault::ChangedSize: temp_.Write("f.txt", "one two one!"); break;
      case Fault::EmptyText: find().SetText(""); break;
      // A match at offset 9 with length 5 runs past the end of the 11-byte text.
      case Fault::MatchOutside: AddMatch(9, 5); break;
      case Fault::Folder:
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        break;
    }
    const bool file = std::filesystem::is_regular_file(path);
    // A folder has no content to compare, so for that case only the refusal and its record are
    // checked.
    const std::string before = file ? ReadFile(path) : "";
    const int records = ErrorRecordCount();
    EXPECT_EQ(WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), -1) << record;
    EXPECT_EQ(ErrorRecordCount(), records + 1) << record;
    EXPECT_NE(ErrorLogText().find(record), std::string::npos) << record;
    if (file) {
      EXPECT_TRUE(testing::SameBytes(ReadFile(path), before)) << record;
    }
    EXPECT_FALSE(TemporaryLeft(temp_.path().string())) << record;
    std::filesystem::remove(path);
  }
  // An empty target path and a null one are refused too.
  EXPECT_EQ(WriteReplaced(find(), Target(""), "1", 0, 0), -1);
  EXPECT_EQ(WriteReplaced(find(), Target(nullptr), "1", 0, 0), -1);
}

TEST_F(MatchWritersTest, ATextOf4GiBOrMoreIsRefusedBeforeAnythingIsRead) {
  // 2^32 + 16 bytes, just past the limit. The anonymous mapping reserves no memory, so no real 4
  // GiB is needed. The match near its end stays inside the text, so the size alone causes the
  // refusal.
  const size_t size = (size_t{1} << 32) + 16;
  void* area = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  const std::string path = temp_.Write("huge.txt", "small");
  find().SetText(std::string_view(static_cast<const char*>(area), size));
  AddMatch(size - 8, 4);
  // The target holds only "small", and it must still hold it afterwards.
  EXPECT_EQ(WriteReplaced(find(), Target(path.c_str()), "1", 0, 0), -1);
  ::munmap(area, size);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "small"));
  EXPECT_NE(ErrorLogText().find("4 GiB or larger"), std::string::npos);
}

// 300 copies of "word " give 300 matches. The host answers its first interrupt poll with 1, and
// the write must end with -1, the original content and no temporary.
TEST_F(MatchWritersTest, ACancelWhileWritingLeavesTheFileWhole) {
  std::string content;
  for (int i = 0; i < 300; ++i) content += "word ";
  const std::string path = Load("big.txt", content);
  MatchEvery("word");
  host().interrupt_answers = {1};
  EXPECT_EQ(WriteReplaced(find(), Target(path.c_str()), "W", 0, 0), -1);
  EXPECT_GE(host().interrupt_polls, 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), content));
  EXPECT_FALSE(TemporaryLeft(temp_.path().string()));
}

}  // namespace
}  // namespace tenvik
