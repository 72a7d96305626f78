// A file rewritten in place (it has a second hard link) by a replace or by
// the Undo after it, while another program acts at the moments the
// writer's proofs leave least room: it writes into the part a cut to a
// shorter length removes, cuts the file while a region is read for its
// proof (the write, the cut and the put-back would wait for that cut and
// land past it) or right after the last look before a write (which then
// lands past it, and the record says what the file holds), gets in while the run is held past the lease's break
// time, appends again while the put-back moves its first append, or a
// third program writes over an append the put-back is about to cut away;
// the copy the earlier content is read from is cut short; the copies are
// kept aside and named. What the other program did is in the file
// afterwards, or the file is told failed with what it holds and its
// copies named; a file put back whole is told so and is not left for Undo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kShort = "short";
constexpr const char* kLonger = "a longer word";
constexpr const char* kTheirs = "THEIRS!!";
constexpr const char* kThird = "THIRD!!!";
constexpr const char* kFirstAppend = " first\n";
constexpr const char* kSecondAppend = " again\n";
constexpr off_t kCutTo = 1000;
constexpr off_t kBlock = 1 << 16;

enum class Case {
  kWriteIntoThePartCutAway,   // ahead of the cut, once its last block is cut
  kCutUnderWayAtTheWrite,     // a truncation begun as a region is read for its proof
  kCutUnderWayAtTheCut,       // ... as a block of the part cut away is proved
  kCutUnderWayAtThePutBack,   // ... as the put-back proves a block of its own
  kCutUnderWayAfterTheLook,   // ... right after the last look before a write
  kHeldPastTheBreakTime,      // held after a block's lease check, another program let in
  kHeldPastTheBreakTimeAtTheCut,  // ... after the cut's lease check
  kAppendsDuringThePutBack,   // a second append while the put-back moves the first
  kWriteOverAnAppendBeingMoved,  // a third program's write over what the put-back cuts away
  kCopyCutShort,              // the copy the earlier content is read from, cut short
  kCopiesNamedOnceDurable,    // the copies kept aside, their names flushed before the record
};
enum class Rewrite { kReplace, kUndo };

struct Row {
  std::string label;
  Case what;
  Rewrite rewrite;
  int threads;
  bool undo;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

// Whether the rewrite under test makes the file shorter (else longer).
bool Shrinks(Case what) {
  return what != Case::kAppendsDuringThePutBack && what != Case::kWriteOverAnAppendBeingMoved;
}

std::vector<Row> Rows() {
  const std::pair<const char*, Case> cases[] = {
      {"write_into_the_part_cut_away", Case::kWriteIntoThePartCutAway},
      {"cut_under_way_at_the_write", Case::kCutUnderWayAtTheWrite},
      {"cut_under_way_at_the_cut", Case::kCutUnderWayAtTheCut},
      {"cut_under_way_at_the_put_back", Case::kCutUnderWayAtThePutBack},
      {"cut_under_way_after_the_look", Case::kCutUnderWayAfterTheLook},
      {"held_past_the_break_time", Case::kHeldPastTheBreakTime},
      {"held_past_the_break_time_at_the_cut", Case::kHeldPastTheBreakTimeAtTheCut},
      {"appends_during_the_put_back", Case::kAppendsDuringThePutBack},
      {"write_over_an_append_being_moved", Case::kWriteOverAnAppendBeingMoved},
      {"copy_cut_short", Case::kCopyCutShort},
      {"copies_named_once_durable", Case::kCopiesNamedOnceDurable},
  };
  std::vector<Row> rows;
  for (const auto& [label, what] : cases) {
    for (const int threads : {0, 3}) {
      // The earlier content of a replace is the one it read: only Undo's
      // comes from a copy.
      if (what != Case::kCopyCutShort) {
        for (const bool undo : {true, false}) {
          rows.push_back(Row{std::string(label) + "_replace_" + std::to_string(threads) +
                                 "_threads_undo_" + (undo ? "on" : "off"),
                             what, Rewrite::kReplace, threads, undo});
        }
      }
      rows.push_back(Row{std::string(label) + "_undo_" + std::to_string(threads) + "_threads",
                         what, Rewrite::kUndo, threads, true});
    }
  }
  return rows;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class InPlaceProofs : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // The word the file holds before the run; the rewrite under test goes
    // from `earlier_` to `fresh_`.
    const bool shrinks = Shrinks(GetParam().what);
    const bool undone = GetParam().rewrite == Rewrite::kUndo;
    first_word_ = shrinks != undone ? kLonger : kShort;
    other_word_ = first_word_ == kShort ? kLonger : kShort;
    path_ = AddFile("data/file.txt", Lines(first_word_));
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    SetFind(first_word_);
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    earlier_ = undone ? Lines(other_word_) : Lines(first_word_);
    fresh_ = undone ? Lines(first_word_) : Lines(other_word_);
  }
  int32_t Replace() const {
    return api::ReplaceBlock(other_word_, 1, 0, 0, 0, GetParam().undo ? 1 : 0, 0, 0, 0, 0, 0, 0);
  }
  // Told as rewritten: listed with the files replaced, or restored by Undo.
  bool ToldRewritten(int32_t answer) const {
    if (GetParam().rewrite == Rewrite::kUndo) return answer == 0;
    return !ListOf(TV_RESULT_LIST).empty();
  }
  static size_t Listed() {
    api::ClearUndoList();
    return static_cast<size_t>(api::GetUndoList());
  }
  // The private copy Undo reads the earlier content from.
  std::string PrivateCopy() const {
    for (const auto& entry : fs::directory_iterator(temp_.File("undo"))) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".tenvik_copy_") && !name.ends_with(".new") &&
          !name.ends_with(".original")) {
        return entry.path().string();
      }
    }
    return "";
  }
  bool VisibleCopyKept() const {
    for (const auto& entry : fs::directory_iterator(temp_.File("undo"))) {
      if (entry.path().filename().string().starts_with("tenvik_copy_")) return true;
    }
    return false;
  }

  const char* first_word_ = kShort;
  const char* other_word_ = kLonger;
  std::string path_;
  std::string earlier_;
  std::string fresh_;
  std::string undo_list_ = temp_.File("undo/undo_list.txt");
};

TEST_P(InPlaceProofs, WhatAnotherProgramDidStaysOrTheFileIsToldFailed) {
  const Row& row = GetParam();
  WorkerThreads workers(row.threads);
  writers::ScopedFlushThreads flushes(row.threads);
  if (row.rewrite == Rewrite::kUndo) {
    ASSERT_EQ(Replace(), kLines);
  }
  const std::string path = path_;
  const off_t earlier_end = static_cast<off_t>(earlier_.size());
  const off_t fresh_end = static_cast<off_t>(fresh_.size());
  // Only the programs a row uses are made: each acts at its end otherwise.
  std::vector<std::unique_ptr<OtherProgram>> programs;
  auto program = [&](std::function<bool()> act) -> OtherProgram& {
    programs.push_back(std::make_unique<OtherProgram>(nullptr, std::move(act)));
    return *programs.back();
  };
  // The grown part's first block lies from the earlier end to the next
  // block's end; the first append lands after it.
  const off_t first_append_at = (earlier_end / kBlock + 1) * kBlock;
  struct Snapshot {
    bool copy_kept;
    bool recorded;
  };
  std::vector<Snapshot> at_folder_flushes;

  int32_t answer = 0;
  {
    FailingFileOps ops;
    switch (row.what) {
      case Case::kWriteIntoThePartCutAway: {
        ops.NoLeases();
        // The cut goes from the end: its first block is cut, the part
        // below it not yet proved.
        OtherProgram& writer =
            program([path, fresh_end] { return WriteAt(path, kTheirs, fresh_end + 10); });
        ops.At(Call::Ftruncate, When::kBefore, path_, [&] { writer.Act(); });
        break;
      }
      case Case::kCutUnderWayAtTheWrite:
        ops.NoLeases();
        ops.At(Call::Write, When::kAfter, path_, [&] { ops.CutUnderWay(path, kCutTo); });
        break;
      case Case::kCutUnderWayAtTheCut:
        ops.NoLeases();
        ops.At(Call::Ftruncate, When::kAfter, path_, [&] { ops.CutUnderWay(path, kCutTo); });
        break;
      case Case::kCutUnderWayAtThePutBack: {
        ops.NoLeases();
        // An append stops the write; the put-back reads it (once for the
        // record's note of what it keeps, once to move it), then proves its
        // own first block while a cut is under way.
        OtherProgram& appender = program([path] { return AppendTo(path, kFirstAppend); });
        ops.At(Call::Write, When::kAfter, path_, [&] { appender.Act(); });
        ops.AtReadReaching(path_, earlier_end + 7, [&] { ops.CutUnderWay(path, kCutTo); }, 2);
        break;
      }
      case Case::kCutUnderWayAfterTheLook:
        ops.NoLeases();
        // The second block proved, and the size looked at after it: the
        // write lands past the cut, which the next look sees.
        ops.AtSizeLook(path_, [&] { ops.CutUnderWay(path, kCutTo); }, When::kAfter, 4);
        break;
      case Case::kHeldPastTheBreakTime: {
        // Under a lease: the second block's write was checked, then the run
        // is held past the break time, and the program that asked is let
        // in and writes into that block first.
        OtherProgram& in_the_held_block =
            program([path] { return WriteAt(path, kTheirs, kBlock + 10); });
        ops.At(
            Call::Write, When::kBefore, path_,
            [&] {
              ops.HoldFor(std::chrono::seconds(platform::FileOps().LeaseBreakSeconds() + 1));
              ops.BreakLeases();
              in_the_held_block.Act();
            },
            2);
        break;
      }
      case Case::kHeldPastTheBreakTimeAtTheCut: {
        // The same before the cut to the shorter length: what the program
        // let in wrote into the part cut away goes with it.
        OtherProgram& in_the_part_cut =
            program([path, fresh_end] { return WriteAt(path, kTheirs, fresh_end + 10); });
        ops.At(Call::Ftruncate, When::kBefore, path_, [&] {
          ops.HoldFor(std::chrono::seconds(platform::FileOps().LeaseBreakSeconds() + 1));
          ops.BreakLeases();
          in_the_part_cut.Act();
        });
        break;
      }
      case Case::kAppendsDuringThePutBack:
      case Case::kWriteOverAnAppendBeingMoved: {
        ops.NoLeases();
        // Appended after the grown part's first block, the first append
        // stops the write; the put-back moves it to the earlier end.
        OtherProgram& appender = program([path] { return AppendTo(path, kFirstAppend); });
        ops.AtSizeLook(path_, [&] { appender.Act(); }, When::kBefore, 1, earlier_end + 1);
        if (row.what == Case::kAppendsDuringThePutBack) {
          // Appended again as the put-back proves where the first lay, the
          // last step before the cut.
          OtherProgram& again = program([path] { return AppendTo(path, kSecondAppend); });
          ops.AtReadReaching(path_, first_append_at + 7, [&] { again.Act(); }, 2);
        } else {
          // Moved already, the first append's bytes are written over
          // where they lay, before that is cut away.
          OtherProgram& third =
              program([path, first_append_at] { return WriteAt(path, kThird, first_append_at); });
          ops.AtWriteReaching(path_, earlier_end + 7, [&] { third.Act(); });
        }
        break;
      }
      case Case::kCopyCutShort:
        ops.NoLeases();
        ops.At(Call::Write, When::kAfter, path_, [&] {
          ASSERT_EQ(::truncate(PrivateCopy().c_str(), 100), 0);
        });
        break;
      case Case::kCopiesNamedOnceDurable:
        ops.NoLeases();
        ops.At(Call::Write, When::kAfter, path_, [&] { ::truncate(path.c_str(), kCutTo); });
        for (int nth = 1; nth <= 40; ++nth) {
          ops.At(
              Call::Fsync, When::kBefore, temp_.File("undo"),
              [&] {
                at_folder_flushes.push_back(
                    {VisibleCopyKept(), ErrorLogText().find("tenvik_copy_") != std::string::npos});
              },
              nth);
        }
        break;
    }
    platform::ScopedFileOps installed(ops);
    answer = row.rewrite == Rewrite::kUndo ? UndoEverything() : Replace();
  }
  for (const auto& other : programs) {
    ASSERT_TRUE(other->told()) << "the moment never came";
    ASSERT_TRUE(other->Finish());
  }
  const std::string now = ReadFile(path_);
  const std::string log = ErrorLogText();
  const bool told_rewritten = ToldRewritten(answer);
  const bool put_back = log.find("it was put back as it was") != std::string::npos;
  if (put_back) {
    EXPECT_EQ(Listed(), row.rewrite == Rewrite::kUndo ? 1u : 0u)
        << "a file put back as it was is left for Undo";
  }
  switch (row.what) {
    case Case::kWriteIntoThePartCutAway: {
      EXPECT_FALSE(told_rewritten) << "what it wrote was cut away";
      EXPECT_EQ(now.compare(static_cast<size_t>(fresh_end + 10), 8, kTheirs), 0)
          << "what it wrote is lost";
      std::string theirs = earlier_;
      theirs.replace(static_cast<size_t>(fresh_end + 10), 8, kTheirs);
      EXPECT_TRUE(SameBytes(now, theirs));
      EXPECT_NE(log.find("it was put back as it was, with what the other program wrote"),
                std::string::npos)
          << log;
      break;
    }
    case Case::kCutUnderWayAtTheWrite:
    case Case::kCutUnderWayAtTheCut:
      EXPECT_FALSE(told_rewritten);
      EXPECT_EQ(now.size(), static_cast<size_t>(kCutTo)) << "written past the other program's cut";
      EXPECT_NE(log.find("(it was cut to " + std::to_string(kCutTo) + " bytes)"), std::string::npos)
          << log;
      break;
    case Case::kCutUnderWayAfterTheLook: {
      // Left as it is, the record saying what it holds byte by byte.
      EXPECT_FALSE(told_rewritten);
      const std::string holds = fresh_.substr(0, kCutTo) + std::string(kBlock - kCutTo, '\0') +
                                fresh_.substr(kBlock, kBlock);
      EXPECT_TRUE(SameBytes(now, holds));
      EXPECT_NE(log.find("a block of the new content landed after the cut: it holds " +
                         std::to_string(2 * kBlock) + " bytes: the first " +
                         std::to_string(kCutTo) + " as the cut left them, then zeros up to byte " +
                         std::to_string(kBlock) + ", then " + std::to_string(kBlock) +
                         " bytes of the new content"),
                std::string::npos)
          << log;
      break;
    }
    case Case::kCutUnderWayAtThePutBack:
      EXPECT_FALSE(told_rewritten);
      EXPECT_EQ(now.size(), static_cast<size_t>(kCutTo)) << "put back past the other program's cut";
      EXPECT_FALSE(put_back) << log;
      EXPECT_NE(log.find("where a put-back stopped: it holds " + std::to_string(kCutTo) +
                         " bytes: from byte 0 to byte " + std::to_string(kCutTo) +
                         ", the new content"),
                std::string::npos)
          << log;
      break;
    case Case::kHeldPastTheBreakTime:
      EXPECT_FALSE(told_rewritten) << "a block written past the lease's promise is told written";
      EXPECT_NE(log.find("this run was held past the system's lease break time while it changed "
                         "bytes " +
                         std::to_string(kBlock) + " to " + std::to_string(2 * kBlock)),
                std::string::npos)
          << log;
      EXPECT_NE(log.find("its earlier content is kept in "), std::string::npos) << log;
      EXPECT_NE(log.find(" and its new content in "), std::string::npos) << log;
      break;
    case Case::kHeldPastTheBreakTimeAtTheCut:
      EXPECT_FALSE(told_rewritten) << "a cut made past the lease's promise is told written";
      EXPECT_NE(log.find("this run was held past the system's lease break time while it changed "
                         "bytes " +
                         std::to_string(fresh_end) + " to " + std::to_string(earlier_end)),
                std::string::npos)
          << log;
      EXPECT_NE(log.find(" and its new content in "), std::string::npos) << log;
      break;
    case Case::kAppendsDuringThePutBack:
      EXPECT_FALSE(told_rewritten);
      EXPECT_TRUE(SameBytes(now, earlier_ + kFirstAppend + kSecondAppend))
          << "what it appended is not kept once, after the earlier content";
      EXPECT_NE(log.find("it was put back as it was, followed by what the other program added"),
                std::string::npos)
          << log;
      break;
    case Case::kWriteOverAnAppendBeingMoved:
      EXPECT_FALSE(told_rewritten);
      EXPECT_EQ(Count(now, kThird), 1u) << "the third program's write was cut away";
      EXPECT_FALSE(put_back) << log;
      // Its first append stands twice now: the record says where.
      EXPECT_NE(log.find("bytes another program added, moved there from further on"),
                std::string::npos)
          << log;
      break;
    case Case::kCopyCutShort:
      // Its read fails where the copy ends: neither a change of another
      // program's nor a put-back from fewer bytes than the file held.
      EXPECT_FALSE(told_rewritten);
      EXPECT_NE(log.find(path_ + " could not be written in place: "), std::string::npos) << log;
      if (put_back || log.find("its content was put back") != std::string::npos) {
        EXPECT_TRUE(SameBytes(now, earlier_)) << "told put back from a copy cut short";
      }
      return;
    case Case::kCopiesNamedOnceDurable: {
      EXPECT_FALSE(told_rewritten);
      ASSERT_NE(log.find("its earlier content is kept in "), std::string::npos) << log;
      const auto first = std::find_if(at_folder_flushes.begin(), at_folder_flushes.end(),
                                      [](const Snapshot& s) { return s.copy_kept; });
      ASSERT_NE(first, at_folder_flushes.end()) << "the kept copies' names were never flushed";
      EXPECT_FALSE(first->recorded) << "a record named the copies before their names were flushed";
      break;
    }
  }
  if (!told_rewritten) {
    EXPECT_NE(log.find(path_ + " was written to by another program"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, InPlaceProofs, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
