// The next run puts back a file whose rewrite in place a crash stopped (it
// has a second hard link), with no lease that keeps every writer out: none
// was granted, one was taken away, the file lies where a lease would not
// hold every writer, or the run was held past the lease's break time.
// Another program appends to it, cuts it (or begins to, while a region is
// read for its proof), writes ahead of the write position, over its first
// bytes or into the part the cut removes, or redirects a shell's output
// into it, at a moment of the comparison with the copies or of the
// write-back: the same moments as the run's own write and put-back are
// tried at. What it did is in the file afterwards, whatever lease was had
// (every block the put-back writes over or cuts is proved right before),
// and the file is told as not put back with both contents kept under the
// names the record gives; or, for an append, put back in front of what it
// added, which stays. It is never told put back with another program's
// bytes gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/fuse_mount.h"
#include "support/in_place_rewrites.h"
#include "support/other_program.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kAddedBeforeTheKill = "added before the kill\n";
constexpr off_t kCutTo = 9;
constexpr off_t kAheadOfTheEnd = 20;  // where a write ahead lands: this far from the earlier end

enum class Lease {
  kRefused,
  kTakenAway,
  kUntrustedFileSystem,
  kHeldPastTheBreakTime,  // held, then the run held longer than its promise and taken away
  kHeld,
};
enum class Action {
  kAppend,
  kCut,
  kCutUnderWay,  // a truncation begun as a region is read: what takes the file's lock waits
  kWriteAhead,
  kWriteAtTheStart,
  kWriteIntoThePartCutAway,  // below the last block, once that block is cut
  kRedirect,
};
enum class Moment {
  kDuringTheComparison,  // after its first block was compared
  kBeforeTheFirstLook,   // before the write-back's first look at the size
  kDuringTheWrite,       // between its first block and the next
  kAfterTheLastWrite,    // the first block written back, the last
  kBeforeTheFirstCut,    // the cut to the earlier length goes from the end, a block at a time
  kBeforeTheFlush,       // written and cut
};
// What the stopped write left in the file.
enum class Shape {
  kHalfWritten,        // the new content up to a point, the earlier after it
  kPastTheEarlierEnd,  // the new, longer content, written beyond the earlier end
  kNotCut,             // the new, shorter content whole, the earlier's rest after it
  kThenAdded,          // half written, then another program's bytes at the earlier end
};

struct Row {
  std::string label;
  Lease lease;
  Action action;
  Moment moment;
  Shape shape;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

// Whether a row's moment comes and its action means something there.
bool Fits(Lease lease, Action action, Moment moment, Shape shape) {
  // Right before a cut is the moment a cut leaves unseen (one block's):
  // only a write below the block cut first is to be seen there.
  if ((moment == Moment::kBeforeTheFirstCut) != (action == Action::kWriteIntoThePartCutAway)) {
    return false;
  }
  // A lease taken away between its last check and the cut, with no time
  // passed, is no lease's promise broken: only the run held past the break
  // time lets another program in there.
  if (action == Action::kWriteIntoThePartCutAway &&
      (shape != Shape::kPastTheEarlierEnd || lease == Lease::kTakenAway)) {
    return false;
  }
  // A truncation under way is seen by the next call that takes the file's
  // lock; where the put-back makes none after the moment (a flush, or its
  // last write where it cuts nothing), the truncation ends after it.
  if (action == Action::kCutUnderWay &&
      (lease != Lease::kRefused || moment == Moment::kBeforeTheFlush ||
       (moment == Moment::kAfterTheLastWrite && shape == Shape::kThenAdded))) {
    return false;
  }
  if (lease == Lease::kHeldPastTheBreakTime) {
    return (moment == Moment::kDuringTheWrite || moment == Moment::kBeforeTheFirstCut) &&
           (action == Action::kAppend || action == Action::kWriteAtTheStart ||
            action == Action::kWriteIntoThePartCutAway);
  }
  return true;
}

std::vector<Row> Rows() {
  const std::pair<const char*, Lease> leases[] = {
      {"lease_refused", Lease::kRefused},
      {"lease_taken_away", Lease::kTakenAway},
      {"untrusted_file_system", Lease::kUntrustedFileSystem},
      {"held_past_the_break_time", Lease::kHeldPastTheBreakTime},
  };
  const std::pair<const char*, Action> actions[] = {
      {"append", Action::kAppend},
      {"cut", Action::kCut},
      {"cut_under_way", Action::kCutUnderWay},
      {"write_ahead", Action::kWriteAhead},
      {"write_at_the_start", Action::kWriteAtTheStart},
      {"write_into_the_part_cut_away", Action::kWriteIntoThePartCutAway},
      {"redirect", Action::kRedirect},
  };
  const std::pair<const char*, Moment> moments[] = {
      {"during_the_comparison", Moment::kDuringTheComparison},
      {"before_the_first_look", Moment::kBeforeTheFirstLook},
      {"during_the_write", Moment::kDuringTheWrite},
      {"after_the_last_write", Moment::kAfterTheLastWrite},
      {"before_the_first_cut", Moment::kBeforeTheFirstCut},
      {"before_the_flush", Moment::kBeforeTheFlush},
  };
  const std::pair<const char*, Shape> shapes[] = {
      {"half_written", Shape::kHalfWritten},
      {"past_the_earlier_end", Shape::kPastTheEarlierEnd},
      {"not_cut", Shape::kNotCut},
      {"then_added", Shape::kThenAdded},
  };
  std::vector<Row> rows;
  for (const auto& [lease_label, lease] : leases) {
    for (const auto& [action_label, action] : actions) {
      for (const auto& [moment_label, moment] : moments) {
        for (const auto& [shape_label, shape] : shapes) {
          if (!Fits(lease, action, moment, shape)) continue;
          rows.push_back(Row{std::string(lease_label) + "_" + action_label + "_" + moment_label +
                                 "_" + shape_label,
                             lease, action, moment, shape});
        }
      }
    }
  }
  return rows;
}

class StoppedWriteBack : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    const Shape shape = GetParam().shape;
    const bool grows = shape == Shape::kHalfWritten || shape == Shape::kPastTheEarlierEnd;
    before_ = Lines(grows ? "short" : "a longer word");
    after_ = Lines(grows ? "a longer word" : "short");
    switch (shape) {
      case Shape::kHalfWritten: left_ = HalfWritten(); break;
      // More than a block past it: the cut goes in two.
      case Shape::kPastTheEarlierEnd: left_ = after_.substr(0, before_.size() + 100'000); break;
      case Shape::kNotCut: left_ = after_ + before_.substr(after_.size()); break;
      case Shape::kThenAdded: left_ = HalfWritten() + kAddedBeforeTheKill; break;
    }
    path_ = AddFile("data/file.txt", before_);
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    undo_folder_ = temp_.File("undo");
    LeaveStoppedRewrite(undo_folder_, path_, before_, after_, left_);
  }
  // The new content's first three blocks, the earlier content after them.
  std::string HalfWritten() const {
    const size_t up_to = 3 * 65536;
    return after_.substr(0, up_to) + before_.substr(up_to);
  }
  void Arm(FailingFileOps& ops, const std::function<void()>& act) const {
    switch (GetParam().moment) {
      case Moment::kDuringTheComparison: return ops.At(Call::Read, When::kAfter, path_, act);
      case Moment::kBeforeTheFirstLook: return ops.AtSizeLook(path_, act);
      case Moment::kDuringTheWrite: return ops.At(Call::Write, When::kAfter, path_, act);
      // The earlier content goes back from the last block to the first.
      case Moment::kAfterTheLastWrite: return ops.AtWriteReaching(path_, 65536, act);
      case Moment::kBeforeTheFirstCut: return ops.At(Call::Ftruncate, When::kBefore, path_, act);
      case Moment::kBeforeTheFlush: return ops.At(Call::Fsync, When::kBefore, path_, act);
    }
  }
  std::function<void()> WithoutALease(FailingFileOps& ops, std::function<void()> act) const {
    if (GetParam().action == Action::kCutUnderWay) {
      act = [&ops, act, path = path_] {
        ops.CutUnderWay(path, kCutTo);
        act();
      };
    }
    switch (GetParam().lease) {
      case Lease::kRefused: ops.NoLeases(); break;
      case Lease::kTakenAway:
        return [&ops, act] {
          ops.BreakLeases();
          act();
        };
      case Lease::kUntrustedFileSystem: ops.FileSystemIs(kFuseMagic); break;
      case Lease::kHeldPastTheBreakTime:
        // Held past the break time after the lease was last asked: the
        // program that asked meanwhile may be let in.
        return [&ops, act] {
          ops.HoldFor(std::chrono::seconds(platform::FileOps().LeaseBreakSeconds() + 1));
          ops.BreakLeases();
          act();
        };
      case Lease::kHeld: break;
    }
    return act;
  }
  // What the other program does, as a child process told when to act.
  std::function<bool()> Act() const {
    const std::string path = path_;
    const Action action = GetParam().action;
    const off_t written_at = WrittenAt();
    return [action, path, written_at] {
      switch (action) {
        case Action::kCut: return ::truncate(path.c_str(), kCutTo) == 0;
        case Action::kCutUnderWay: return true;  // the file system finishes it
        case Action::kAppend: return AppendTo(path, kAppended);
        case Action::kWriteAhead:
        case Action::kWriteAtTheStart:
        case Action::kWriteIntoThePartCutAway: return WriteAt(path, kWrittenAt, written_at);
        case Action::kRedirect: return RedirectInto(path, kRedirected);
      }
      return false;
    };
  }
  off_t WrittenAt() const {
    switch (GetParam().action) {
      case Action::kWriteAhead: return static_cast<off_t>(before_.size()) - kAheadOfTheEnd;
      // Below the block the cut removes first.
      case Action::kWriteIntoThePartCutAway: return static_cast<off_t>(before_.size()) + 10;
      default: return 0;
    }
  }

  std::string before_, after_, left_;
  std::string path_;
  std::string undo_folder_;
};

TEST_P(StoppedWriteBack, WhatAnotherProgramDidIsKeptAndTold) {
  const Row& row = GetParam();
  const off_t written_at = WrittenAt();
  OtherProgram other(nullptr, Act());
  {
    FailingFileOps ops;
    Arm(ops, WithoutALease(ops, [&] { other.Act(); }));
    platform::ScopedFileOps installed(ops);
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  ASSERT_TRUE(other.told()) << "the moment never came";
  ASSERT_TRUE(other.Finish());

  const std::string now = ReadFile(path_);
  const std::string log = ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), now)) << "still one file";
  // Proved block by block whatever the lease, nothing of the program's is lost.
  switch (row.action) {
    case Action::kAppend:
      EXPECT_TRUE(now.ends_with(kAppended)) << "its append is lost: " << now.size() << " bytes";
      break;
    case Action::kCut:
    case Action::kCutUnderWay:
      EXPECT_EQ(now.size(), static_cast<size_t>(kCutTo)) << "its cut is lost";
      break;
    case Action::kWriteAhead:
    case Action::kWriteAtTheStart:
    case Action::kWriteIntoThePartCutAway:
      ASSERT_GE(now.size(), static_cast<size_t>(written_at) + 8) << "cut under what it wrote";
      EXPECT_EQ(now.compare(static_cast<size_t>(written_at), 8, kWrittenAt), 0)
          << "what it wrote is lost";
      break;
    case Action::kRedirect: EXPECT_EQ(now, kRedirected) << "its line is lost"; break;
  }
  const std::string put_back = path_ + " was being rewritten in place when its run stopped; its "
                                       "earlier content was put back";
  if (log.find(put_back) != std::string::npos) {
    // Only in front of an append, which is told.
    ASSERT_EQ(row.action, Action::kAppend) << "told put back over another program's change: " << log;
    const std::string added =
        (row.shape == Shape::kThenAdded ? std::string(kAddedBeforeTheKill) : "") + kAppended;
    EXPECT_TRUE(SameBytes(now, before_ + added));
    EXPECT_NE(log.find(put_back + ", in front of " + std::to_string(added.size()) +
                       " bytes another program added at its end meanwhile"),
              std::string::npos)
        << log;
  } else {
    EXPECT_NE(log.find(path_ + " was being rewritten in place when its run stopped, and "),
              std::string::npos)
        << log;
    ASSERT_TRUE(BothContentsKept(log, before_, after_));
  }
  // Told once: nothing is left for a later run to write again.
  ExpectNoCopyLeft(undo_folder_);
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedWriteBack, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

class StoppedWriteBackUnderALease : public StoppedWriteBack {};

// Where a write lease holds every writer, the put-back takes one as the run
// does: another program that opens the file during the comparison or the
// write waits until the earlier content is back whole, and what it does
// then is done to the file put back.
TEST_P(StoppedWriteBackUnderALease, AnotherProgramWaitsUntilTheFileIsPutBack) {
  const Row& row = GetParam();
  OtherProgram other(nullptr, Act());
  {
    FailingFileOps ops;
    Arm(ops, [&] { other.Act(); });
    platform::ScopedFileOps installed(ops);
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  ASSERT_TRUE(other.told()) << "the moment never came";
  EXPECT_TRUE(other.waited()) << "it was let in while the file was put back";
  ASSERT_TRUE(other.Finish());
  std::string put_back = before_;
  if (row.shape == Shape::kThenAdded) put_back += kAddedBeforeTheKill;
  switch (row.action) {
    case Action::kAppend: put_back += kAppended; break;
    case Action::kCut:
    case Action::kCutUnderWay: put_back.resize(kCutTo); break;
    case Action::kWriteAhead:
    case Action::kWriteAtTheStart:
    case Action::kWriteIntoThePartCutAway: put_back.replace(WrittenAt(), 8, kWrittenAt); break;
    case Action::kRedirect: put_back = kRedirected; break;
  }
  EXPECT_TRUE(SameBytes(ReadFile(path_), put_back));
  EXPECT_NE(ErrorLogText().find(path_ + " was being rewritten in place when its run stopped; "
                                        "its earlier content was put back"),
            std::string::npos)
      << ErrorLogText();
}

std::vector<Row> RowsUnderALease() {
  std::vector<Row> rows;
  const std::pair<const char*, Action> actions[] = {
      {"append", Action::kAppend},
      {"cut", Action::kCut},
      {"write_at_the_start", Action::kWriteAtTheStart}};
  const std::pair<const char*, Moment> moments[] = {
      {"during_the_comparison", Moment::kDuringTheComparison},
      {"during_the_write", Moment::kDuringTheWrite}};
  const std::pair<const char*, Shape> shapes[] = {{"half_written", Shape::kHalfWritten},
                                                  {"not_cut", Shape::kNotCut},
                                                  {"then_added", Shape::kThenAdded}};
  for (const auto& [action_label, action] : actions) {
    for (const auto& [moment_label, moment] : moments) {
      for (const auto& [shape_label, shape] : shapes) {
        rows.push_back(Row{std::string(action_label) + "_" + moment_label + "_" + shape_label,
                           Lease::kHeld, action, moment, shape});
      }
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedWriteBackUnderALease,
                         ::testing::ValuesIn(RowsUnderALease()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
