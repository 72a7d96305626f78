// The next start's recovery of a write a kill stopped is itself a write
// in place of many steps. Killed part-way (between two blocks of its
// write-back, or of its cut of the new content's part beyond the earlier
// end), it leaves a shape a stopped write leaves, which the start after
// puts back; so does one killed before its first write-back once another
// program appended. An editor that saves a file of its own under the name while
// the earlier content goes back leaves the path naming the editor's file:
// the recovery says so, and keeps both contents under visible names, the
// undo entry listed, since the file put back lives on only under its other
// names, or under none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/exports.h"
#include "in_place_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"
#include "support/team_share.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

struct Stop {
  const char* label;
  size_t left_up_to;  // the new content the stopped write left, the earlier after it
  Call call;
  int nth;  // the recovery is killed right before its nth such call on the file
};
void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.label; }

class StoppedRecovery : public InPlaceTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(StoppedRecovery, IsPutBackByTheStartAfter) {
  const Stop& stop = GetParam();
  std::string left = fresh_.substr(0, stop.left_up_to);
  if (stop.left_up_to < earlier_.size()) left += earlier_.substr(stop.left_up_to);
  LeaveStoppedRewrite(undo_folder_, path_, earlier_, fresh_, left, {true, "", false});
  // No lease: each step is proved, as for a plain user.
  ASSERT_TRUE(KilledPartWay(
      stop.call, stop.nth, [&] { api::SetUndoFile(undo_list_.c_str()); }, "data/file.txt",
      [](FailingFileOps& ops) { ops.NoLeases(); }));
  ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  EXPECT_TRUE(SameBytes(ReadFile(path_), earlier_));
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), earlier_)) << "still one file";
  EXPECT_NE(ErrorLogText().find(path_ + " was being rewritten in place when its run stopped; its "
                                        "earlier content was put back\r\n"),
            std::string::npos)
      << ErrorLogText();
  ExpectNoCopyLeft(undo_folder_);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedRecovery,
    ::testing::Values(
        // Written back from the last block to the first: stopped after the
        // first write, the front is still the new content.
        Stop{"between_two_blocks_of_the_write_back", 3 * 65536, Call::Write, 2},
        // The new content's part beyond the earlier end is cut from its end,
        // a block at a time, before anything is written back.
        Stop{"between_two_blocks_of_the_cut", 300000, Call::Ftruncate, 2}),
    [](const auto& info) { return std::string(info.param.label); });

// No lease: the run's write passed the earlier end when another program
// appended; the run puts the earlier content back, in front of what that
// program added, and is killed right after its cut of its own part, before
// it writes anything back. The file then holds the new content up to the
// earlier end and the other program's bytes: the next start puts the
// earlier content back in front of them, by what the put-back noted first.
class KilledPutBack : public InPlaceTest {};

TEST_F(KilledPutBack, AfterItsCutIsPutBackInFrontOfTheAppend) {
  const std::string path = path_;
  ASSERT_TRUE(KilledPartWay(
      Call::Ftruncate, 0, [] { Replace(); }, "",
      [path](FailingFileOps& ops) {
        ops.NoLeases();
        // Four blocks over the earlier content, then the first appended.
        ops.At(Call::Write, When::kAfter, path, [path] { ASSERT_TRUE(AppendTo(path, kAppended)); },
               5);
        ops.At(Call::Ftruncate, When::kAfter, path,
               [&ops, path] { ops.DieAtNth(Call::Write, 1, path); });
      }));
  ASSERT_TRUE(SameBytes(ReadFile(path_), fresh_.substr(0, earlier_.size()) + kAppended))
      << "not the shape the cut leaves";
  ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  EXPECT_TRUE(SameBytes(ReadFile(path_), earlier_ + kAppended));
  EXPECT_NE(ErrorLogText().find(path_ + " was being rewritten in place when its run stopped; its "
                                        "earlier content was put back, in front of 8 bytes another "
                                        "program added at its end meanwhile"),
            std::string::npos)
      << ErrorLogText();
}

// No lease: another program appends to the file right after the next
// start compared it with the copies, and the start is killed before it
// writes anything back. The file then holds the new content up to the
// earlier end and the other program's bytes, as after the run's own
// put-back stopped there: the start after puts the earlier content back in
// front of them, by what the first noted before it wrote.
TEST_F(KilledPutBack, ByTheNextStartAfterAnAppendIsPutBackInFrontOfIt) {
  LeaveStoppedRewrite(undo_folder_, path_, earlier_, fresh_, fresh_.substr(0, earlier_.size()),
                      {true, "", false});
  const std::string path = path_;
  ASSERT_TRUE(KilledPartWay(
      Call::Write, 1, [&] { api::SetUndoFile(undo_list_.c_str()); }, "data/file.txt",
      [path](FailingFileOps& ops) {
        ops.NoLeases();
        ops.AtSizeLook(path, [path] { ASSERT_TRUE(AppendTo(path, kAppended)); });
      }));
  ASSERT_TRUE(SameBytes(ReadFile(path_), fresh_.substr(0, earlier_.size()) + kAppended))
      << "not the shape a kill before the first write-back leaves";
  ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  EXPECT_TRUE(SameBytes(ReadFile(path_), earlier_ + kAppended));
  EXPECT_NE(ErrorLogText().find(path_ + " was being rewritten in place when its run stopped; its "
                                        "earlier content was put back, in front of 8 bytes another "
                                        "program added at its end meanwhile"),
            std::string::npos)
      << ErrorLogText();
  ExpectNoCopyLeft(undo_folder_);
}

struct Names {
  const char* label;
  bool second_name;  // the file has a second name when the editor saves over the first
  bool lease = true;  // where false, the system grants the recovery no lease
  // The recovery runs as a plain user of a team that may write the file
  // (root's), which the system grants no lease and no say over its times.
  bool plain_user = false;
};
void PrintTo(const Names& names, std::ostream* os) { *os << names.label; }

class SavedOverDuringTheRecovery : public InPlaceTest, public ::testing::WithParamInterface<Names> {};

TEST_P(SavedOverDuringTheRecovery, KeepsBothContentsAndTheUndoEntry) {
  const std::string second = temp_.File("data/second_name");
  ASSERT_TRUE(KilledPartWay(Call::Write, 3, [] { Replace(); }, "data/file.txt"));
  if (!GetParam().second_name) fs::remove(second);
  const std::string saved = temp_.File("data/.file.txt.swp");
  if (GetParam().plain_user) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    ASSERT_TRUE(ShareWithTheTeam(temp_.path(), path_));
    ASSERT_TRUE(GiveToThePlainUser(undo_folder_));
  }
  {
    FailingFileOps ops;
    if (!GetParam().lease) ops.NoLeases();
    // Right before the earlier content, back whole, is flushed.
    bool saved_over = false;
    ops.At(Call::Fsync, When::kBefore, path_,
           [&] { saved_over = SaveOver(path_, saved, "edited\n"); });
    platform::ScopedFileOps installed(ops);
    const auto recover = [&] {
      const bool put_back = api::SetUndoFile(undo_list_.c_str()) == 1;
      return !saved_over ? 3 : put_back ? 0 : 1;
    };
    // 3: the editor's save never came; 1: the list was not taken.
    ASSERT_EQ(GetParam().plain_user ? AsAPlainUserOfTheTeam(recover) : recover(), 0)
        << ErrorLogText();
  }
  EXPECT_TRUE(SameBytes(ReadFile(path_), "edited\n"));
  const std::string log = ErrorLogText();
  const std::string lives_on = GetParam().second_name
                                   ? "lives on under its other names"
                                   : "is reached by no name now";
  // A plain user may not set the times of a file root owns.
  const std::string time_note =
      GetParam().plain_user
          ? " (its modification time could not be given back: Operation not permitted)"
          : "";
  EXPECT_NE(log.find(path_ + " was being rewritten in place when its run stopped, and its earlier "
                             "content was put back" +
                     time_note +
                     ", but another file has taken its place meanwhile, and the file put back " +
                     lives_on + "; what stands at its path was left as it is"),
            std::string::npos)
      << log;
  if (GetParam().second_name) {
    EXPECT_TRUE(SameBytes(ReadFile(second), earlier_));
  }
  EXPECT_TRUE(BothContentsKept(log, earlier_, fresh_));
  ExpectNoCopyLeft(undo_folder_);
  // Its entry stays: Undo finds another file at the path and keeps its copy.
  EXPECT_EQ(Listed(), 1);
  EXPECT_EQ(UndoEverything(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(path_), "edited\n"));
}

INSTANTIATE_TEST_SUITE_P(Names, SavedOverDuringTheRecovery,
                         ::testing::Values(Names{"with_a_second_name", true},
                                           Names{"with_one_name", false},
                                           Names{"with_one_name_no_lease", false, false},
                                           Names{"with_one_name_as_a_plain_user", false, false,
                                                 true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
