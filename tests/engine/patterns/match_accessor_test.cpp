// The match accessors and pattern exports, called as the host calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/exports.h"
#include "state/engine.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

// Fixture whose searches run on the shared engine's find engine over text_; a test may replace
// text_ before it searches, as the long-text test does.
class MatchAccessors : public testing::EngineTest {
 protected:
  // Finds `pattern` in `text_` with the find engine.
  int32_t Find(const char* pattern) {
    // Only the main part is given, with prefix and suffix empty and every flag 0; the export
    // answers 1 when the pattern is set.
    EXPECT_EQ(api::SetPattern("", pattern, "", 0, 0, 0, 0, 0, 0), 1);
    // The arguments after the size ask for a case-sensitive search, not whole-word, with records
    // kept and no maximum; the answer is the match count.
    return engine().find_engine->FindAll(text_.data(), text_.size(), 1, 0, 1, 0);
  }
  std::string text_ = "one two one";
};

// In "one two one" the matches lie at 0 and 8, each 3 long, so index 1 yields offset "8" and
// length "3" as decimal text. Each accessor answers 1, and a fresh record's flag reads 1.
TEST_F(MatchAccessors, OffsetLengthAndTextOfEachMatch) {
  ASSERT_EQ(Find("one"), 2);
  char buffer[64];
  EXPECT_EQ(api::GetMatchOffset(TV_MATCH_LIST, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "8");
  EXPECT_EQ(api::GetMatchLength(TV_MATCH_LIST, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "3");
  EXPECT_EQ(api::GetMatchText(TV_MATCH_LIST, 0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "one");
  EXPECT_EQ(api::get_match_flag(TV_MATCH_LIST, 0), 1);
}

// The tag match spans all 2000 bytes, more than the 1024-byte buffer holds. The text is cut so
// that 1019 of its bytes plus " ..." fill 1023 bytes and the terminator takes the last; the '#'
// fill proves the terminator was written.
TEST_F(MatchAccessors, LongTextIsShortenedToFillTheBufferExactly) {
  text_ = "<" + std::string(1998, 'x') + ">";
  ASSERT_EQ(api::SetPatternTag("<", ">", 0, 0, 0), 1);
  ASSERT_EQ(engine().find_engine->FindAll(text_.data(), text_.size(), 1, 0, 1, 0), 1);
  char buffer[1024];
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(api::GetMatchText(TV_MATCH_LIST, 0, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::strlen(buffer), 1023u);
  EXPECT_EQ(std::string(buffer + 1019), " ...");

  // With four bytes the answer is still 1, but the buffer holds only an empty string.
  char tiny[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(api::GetMatchText(TV_MATCH_LIST, 0, tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "");
}

// The replacement is set straight on the first record and is written in full ("1") though the
// match is 3 long; a flag cleared on the record reads back as 0.
TEST_F(MatchAccessors, ReplacementIsWrittenWholeWhateverTheMatchLength) {
  ASSERT_EQ(Find("one"), 2);
  // The list's items are read as MatchRecord, the form the accessors read them in.
  auto* match = static_cast<MatchRecord*>(engine().find_engine->match_list().GetAt(0));
  match->replacement = "1";
  match->flag = 0;
  char buffer[8] = "zzzzzzz";
  EXPECT_EQ(api::GetMatchReplace(TV_MATCH_LIST, 0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(api::get_match_flag(TV_MATCH_LIST, 0), 0);
  // Record 1 has no replacement set, so the prefilled "zzzzzzz" becomes an empty string.
  EXPECT_EQ(api::GetMatchReplace(TV_MATCH_LIST, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "");
}

// One refused call: which list, which record, and whether a buffer is passed at all.
struct Refusal {
  int32_t list_id;
  int32_t index;
  bool buffer;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << "list " << r.list_id << " index " << r.index << (r.buffer ? "" : " no buffer");
}

class MatchAccessorRefusals : public MatchAccessors,
                              public ::testing::WithParamInterface<Refusal> {};

// Every accessor answers -1 in each refused case. When a buffer is passed it is emptied, as the
// "untouched" fill shows, and the flag query answers -1 too.
TEST_P(MatchAccessorRefusals, AnswerMinusOne) {
  ASSERT_EQ(Find("one"), 2);
  const Refusal& r = GetParam();
  char storage[16] = "untouched";
  char* buffer = r.buffer ? storage : nullptr;
  EXPECT_EQ(api::GetMatchOffset(r.list_id, r.index, buffer, sizeof storage), -1);
  EXPECT_EQ(api::GetMatchLength(r.list_id, r.index, buffer, sizeof storage), -1);
  EXPECT_EQ(api::GetMatchText(r.list_id, r.index, buffer, sizeof storage), -1);
  EXPECT_EQ(api::GetMatchReplace(r.list_id, r.index, buffer, sizeof storage), -1);
  if (r.buffer) {
    EXPECT_STREQ(storage, "");
    EXPECT_EQ(api::get_match_flag(r.list_id, r.index), -1);
  }
}

// Index 2 is one past the two matches and -1 lies before the first. The exclusion and scan lists
// are refused here as well, 11 names no list, and the last row passes no buffer.
INSTANTIATE_TEST_SUITE_P(Matches, MatchAccessorRefusals,
                         ::testing::Values(Refusal{TV_MATCH_LIST, 2, true},
                                           Refusal{TV_MATCH_LIST, -1, true},
                                           Refusal{TV_EXCLUSION_MATCH_LIST, 0, true},
                                           Refusal{TV_SCAN_LIST, 0, true},
                                           Refusal{11, 0, true},
                                           Refusal{TV_MATCH_LIST, 0, false}));

// SetText swaps in a 5-byte text; record 1 at offset 8, length 3, ends at 11, past that text, so
// its text is refused and the buffer emptied.
TEST_F(MatchAccessors, TextOfARecordOutsideTheSearchedTextIsRefused) {
  ASSERT_EQ(Find("one"), 2);
  engine().find_engine->SetText("short");
  char buffer[16];
  EXPECT_EQ(api::GetMatchText(TV_MATCH_LIST, 1, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "");
}

// Each pattern export sets only its own engine. An all-empty exclusion pattern is refused and
// leaves that engine without a pattern; three one-letter parts give the replace engine three
// elements; null parts are refused. None of these adds an error record.
TEST_F(MatchAccessors, PatternExportsSetTheirOwnEngine) {
  EXPECT_EQ(api::SetExclusionPattern("", "", "", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_FALSE(engine().exclusion_engine->HasPattern());
  EXPECT_EQ(api::set_replace_pattern("a", "b", "c", 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(engine().replace_engine->elements().size(), 3u);
  EXPECT_EQ(api::SetPattern(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(ErrorRecordCount(), 0);
}

// There is no fixture here, and with the engine destroyed the pattern and match exports answer -1.
TEST(PatternExportsWithoutEngine, AnswerMinusOne) {
  DestroyEngine();
  EXPECT_EQ(api::SetPattern("", "a", "", 0, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(api::SetPatternTag("a", "b", 0, 0, 0), -1);
  char buffer[8];
  EXPECT_EQ(api::GetMatchText(TV_MATCH_LIST, 0, buffer, sizeof buffer), -1);
}

TEST(PatternExportTable, ListsEveryPatternExport) {
  const TvExportTable& table = ExportTable();
  // Each listed number must appear in at least one entry; the inner loop scans the whole table for
  // it.
  for (int32_t number : {50, 73, 75, 76, 77, 78, 99, 105, 106, 107}) {
    bool present = false;
    for (int32_t i = 0; i < table.count; ++i) present |= table.entries[i].number == number;
    EXPECT_TRUE(present) << number;
  }
}

}  // namespace
}  // namespace tenvik
