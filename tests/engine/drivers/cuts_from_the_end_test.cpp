// The cuts a rewrite in place makes from the end, a block at a time,
// without a lease (the file has a second hard link): the cut of a replace
// or an Undo that makes the file shorter, and the put-back's cut of what
// lay beyond the earlier end once another program appended (a replace
// that makes the file longer, stopped by the append after two blocks of
// the grown part, which the put-back cuts away from the end).
//
// Another program acts right before one of those cuts: it writes into a
// block of the grown part below the one being cut, which must be proved
// right before its own cut and not cut away; or it cuts the file short,
// after the last look at the size, so that the run's cut makes the file
// longer again with zeros, which the record must tell as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/in_place_rewrites.h"
#include "support/other_program.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kShort = "short";
constexpr const char* kLonger = "a longer word";
constexpr off_t kCutTo = 1000;

enum class Act {
  kNone,                   // the append alone: the put-back goes through
  kWriteBelowTheBlockCut,  // into the grown part, below the block the first cut removes
  kCutBeforeTheCut,        // the file cut to kCutTo, after the last look at the size
};
enum class Rewrite {
  kPutBack,     // a replace that grows the file, stopped by an append, put back
  kShrink,      // a replace that makes the file shorter
  kUndoShrink,  // the Undo of a replace that made it longer
};

struct Row {
  std::string label;
  Rewrite rewrite;
  Act act;
  int nth_cut;  // the cut of the file the other program acts right before
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

const Row kRows[] = {
    {"put_back_of_many_blocks", Rewrite::kPutBack, Act::kNone, 0},
    {"put_back_write_below_the_block_cut", Rewrite::kPutBack, Act::kWriteBelowTheBlockCut, 1},
    {"put_back_cut_before_its_second_cut", Rewrite::kPutBack, Act::kCutBeforeTheCut, 2},
    {"shrink_cut_before_its_second_cut", Rewrite::kShrink, Act::kCutBeforeTheCut, 2},
    {"undo_shrink_cut_before_its_second_cut", Rewrite::kUndoShrink, Act::kCutBeforeTheCut, 2},
};

class CutsFromTheEnd : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    const bool grows = GetParam().rewrite != Rewrite::kShrink;
    first_word_ = grows ? kShort : kLonger;
    path_ = AddFile("data/file.txt", Lines(first_word_));
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    SetFind(first_word_);
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  int32_t Replace() const {
    return api::ReplaceBlock(first_word_ == kShort ? kLonger : kShort, 1, 0, 0, 0, 1, 0, 0, 0, 0,
                             0, 0);
  }

  const char* first_word_ = kShort;
  std::string path_;
};

TEST_P(CutsFromTheEnd, WhatAnotherProgramDidStaysOrIsToldAsItIs) {
  const Row& row = GetParam();
  if (row.rewrite == Rewrite::kUndoShrink) {
    ASSERT_EQ(Replace(), kLines);
  }
  // What the rewrite under test writes over what.
  const bool grows = row.rewrite == Rewrite::kPutBack;
  const std::string earlier = Lines(grows ? kShort : kLonger);
  const std::string fresh = Lines(grows ? kLonger : kShort);
  const off_t earlier_end = static_cast<off_t>(earlier.size());
  // Two blocks of the grown part are written (the first ends at the block
  // boundary after the earlier end), then the append lands after them.
  const off_t appended_at = (earlier_end / (1 << 16) + 2) * (1 << 16);
  const off_t below_the_block_cut = appended_at - (1 << 16) + 10;

  const std::string path = path_;
  // Only the programs a row uses are made: each acts at its end otherwise.
  std::optional<OtherProgram> appender;
  if (row.rewrite == Rewrite::kPutBack) {
    appender.emplace(nullptr, [path] { return AppendTo(path, kAppended); });
  }
  std::optional<OtherProgram> other;
  if (row.act != Act::kNone) {
    other.emplace(nullptr, [path, act = row.act, below_the_block_cut] {
      return act == Act::kWriteBelowTheBlockCut ? WriteAt(path, kWrittenAt, below_the_block_cut)
                                                : ::truncate(path.c_str(), kCutTo) == 0;
    });
  }
  int32_t answer = 0;
  {
    FailingFileOps ops;
    ops.NoLeases();
    if (row.rewrite == Rewrite::kPutBack) {
      ops.AtSizeLook(path_, [&] { appender->Act(); }, When::kBefore, 2,
                     static_cast<off_t>(earlier_end + 1));
    }
    if (row.act != Act::kNone) {
      ops.At(Call::Ftruncate, When::kBefore, path_, [&] { other->Act(); }, row.nth_cut);
    }
    platform::ScopedFileOps installed(ops);
    answer = row.rewrite == Rewrite::kUndoShrink ? UndoEverything() : Replace();
  }
  if (appender) {
    ASSERT_TRUE(appender->told()) << "the append never came";
    ASSERT_TRUE(appender->Finish());
  }
  if (!other) {
    const std::string now = ReadFile(path_);
    const std::string log = ErrorLogText();
    EXPECT_TRUE(SameBytes(now, earlier + kAppended));
    EXPECT_NE(log.find(path_ + " was written to by another program while it was rewritten in "
                       "place (8 bytes were added at its end); it was put back as it was, "
                       "followed by what the other program added"),
              std::string::npos)
        << log;
    api::ClearUndoList();
    EXPECT_EQ(api::GetUndoList(), 0) << "a file put back as it was is left for Undo";
    return;
  }
  ASSERT_TRUE(other->told()) << "the moment never came";
  ASSERT_TRUE(other->Finish());
  if (row.rewrite != Rewrite::kUndoShrink) {
    EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty()) << "told replaced";
  } else {
    EXPECT_NE(answer, 0) << "told restored";
  }
  const std::string now = ReadFile(path_);
  const std::string log = ErrorLogText();
  EXPECT_EQ(log.find("it was put back as it was"), std::string::npos)
      << "told put back over another program's change: " << log;
  EXPECT_NE(log.find(path_ + " was written to by another program"), std::string::npos) << log;
  EXPECT_TRUE(BothContentsKept(log, earlier, fresh));
  const std::string size = std::to_string(now.size());
  switch (row.act) {
    case Act::kWriteBelowTheBlockCut: {
      // Stopped at the block that holds it, which is left as it lay; the
      // append stands moved to the earlier end.
      EXPECT_EQ(now.compare(static_cast<size_t>(below_the_block_cut), 8, kWrittenAt), 0)
          << "what it wrote was cut away";
      std::string left = fresh.substr(0, static_cast<size_t>(appended_at));
      left.replace(static_cast<size_t>(earlier_end), 8, kAppended);
      left.replace(static_cast<size_t>(below_the_block_cut), 8, kWrittenAt);
      EXPECT_TRUE(SameBytes(now, left));
      EXPECT_NE(log.find("where a put-back stopped: it holds " + size +
                         " bytes: from byte 0 to byte " + std::to_string(earlier_end) +
                         ", the new content; from byte " + std::to_string(earlier_end) +
                         " to byte " + std::to_string(earlier_end + 8) +
                         ", bytes another program added, moved there from further on; from byte " +
                         std::to_string(earlier_end + 8) + " to byte " +
                         std::to_string(appended_at - (1 << 16)) +
                         ", the new content; from byte " +
                         std::to_string(appended_at - (1 << 16)) + " to byte " + size +
                         ", the new content, with bytes another program wrote there since"),
                std::string::npos)
          << log;
      break;
    }
    case Act::kCutBeforeTheCut: {
      // The run's cut made it longer again: what the other program's cut
      // left, then zeros, told so and not taken for the new content.
      EXPECT_GT(now.size(), static_cast<size_t>(kCutTo));
      EXPECT_TRUE(
          SameBytes(now, fresh.substr(0, kCutTo) + std::string(now.size() - kCutTo, '\0')));
      const std::string told =
          row.rewrite == Rewrite::kPutBack
              ? "where a put-back stopped: it holds " + size + " bytes: from byte 0 to byte " +
                    std::to_string(kCutTo) + ", the new content; from byte " +
                    std::to_string(kCutTo) + " to byte " + size +
                    ", zeros: another program cut it there or shorter right before a cut of "
                    "this run's, which made it longer again"
              : "(it was cut to " + std::to_string(kCutTo) +
                    " bytes or fewer right before this run cut it from the end, and that cut "
                    "made it " +
                    size + " bytes long again: it holds the first " + std::to_string(kCutTo) +
                    " as the other program's cut left them, then zeros up to byte " + size + ")";
      EXPECT_NE(log.find(told), std::string::npos) << log;
      EXPECT_EQ(log.find("the new content, with bytes another program wrote there since"),
                std::string::npos)
          << "zeros told as a write of another program's: " << log;
      break;
    }
    case Act::kNone:  // the plain put-back is judged above
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, CutsFromTheEnd, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
