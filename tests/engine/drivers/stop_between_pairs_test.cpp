// A string run that ends between two pairs of one file, by a Cancel the
// load of the second pair notices or by a review answer 2, has already
// rewritten that file with the first pair: the file is told with what it
// was written, beside every file before it, and its undo line stays. It
// used to be entered in no result list.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_path.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

enum class Ending { kCancelAtTheSecondLoad, kReviewStop };

struct StopCase {
  const char* name;
  Ending ending;
  bool list_form;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Over one load block, so the load of the file polls.
const std::string kBig = "a" + std::string(120000, '.') + "b";

class ReplaceStopsBetweenPairs : public DriverTest,
                                 public ::testing::WithParamInterface<StopCase> {
 protected:
  // The first poll after the second pair of b.txt starts loading it stops the run.
  void CancelAtSecondLoadOfB() {
    host().inside_callback = [this] {
      const auto& infos = host().infos;
      if (armed_ || infos.size() == infos_seen_) return;  // a status text is counted once
      infos_seen_ = infos.size();
      const std::u16string& last = infos.back();
      if (!last.starts_with(u"Now loading file ") || !last.ends_with(u"b.txt")) return;
      if (++loads_of_b_ < 2) return;
      armed_ = true;
      FilePath::throttle_counters().poll_given = 1000;  // the load's next poll asks
      host().interrupt_answers = {1};
    };
  }
  size_t infos_seen_ = 0;
  int loads_of_b_ = 0;
  bool armed_ = false;
};

TEST_P(ReplaceStopsBetweenPairs, TellsTheFileTheFirstPairRewrote) {
  const StopCase& c = GetParam();
  const std::string undo = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo.c_str()), 1);
  const std::string a = temp_.Write("a.txt", "a b");
  const std::string b = temp_.Write("b.txt", kBig);
  const std::string last = temp_.Write("c.txt", "a b");
  for (const std::string& path : {a, b, last}) AddEntry(path);
  const std::string list = temp_.Write("files.sfl", a + "\r\n" + b + "\r\n" + last + "\r\n");
  const std::string result = list + ".rlt";
  AddPair("a", "x");
  AddPair("b", "y");
  const bool review = c.ending == Ending::kReviewStop;
  if (review) {
    host().prompt2_answers = {1, 1, 1, 2};
  } else {
    CancelAtSecondLoadOfB();
  }

  const int32_t answer =
      c.list_form ? api::ReplaceString_f(1, 0, 0, 0, 0, review, 1, list.c_str(), result.c_str(), 0)
                  : api::ReplaceString(1, 0, 0, 0, 0, review, 1, 0);

  // A Cancel answers 0; a stop ends the run with what it wrote.
  EXPECT_EQ(answer, review ? 3 : 0);
  EXPECT_TRUE(SameBytes(ReadFile(a), "x y"));
  EXPECT_TRUE(SameBytes(ReadFile(b), "x" + kBig.substr(1)));
  EXPECT_TRUE(SameBytes(ReadFile(last), "a b"));
  if (c.list_form) {
    EXPECT_TRUE(SameBytes(ReadFile(result), a + ", found 2, replaced 2\r\n" + b + ", found 1, replaced 1\r\n"));
  } else {
    EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"a.txt", 2}, {"b.txt", 1}}));
    EXPECT_TRUE(ListOf(TV_NO_MATCH_LIST).empty());
    EXPECT_TRUE(ListOf(TV_ERROR_LIST).empty());
  }
  const std::string lines = ReadFile(undo);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  EXPECT_NE(lines.find(b + "\t"), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceStopsBetweenPairs,
    ::testing::Values(StopCase{"CancelAtTheSecondLoad", Ending::kCancelAtTheSecondLoad, false},
                      StopCase{"ReviewStop", Ending::kReviewStop, false},
                      StopCase{"CancelAtTheSecondLoadListForm",
                               Ending::kCancelAtTheSecondLoad, true},
                      StopCase{"ReviewStopListForm", Ending::kReviewStop, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenvik::testing
