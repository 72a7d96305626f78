// A file with a second hard link is rewritten in place, with undo on. A
// kill part-way through the write, or a disk that fails during the write
// and again while the file is put back, leaves the file for the next run,
// SetUndoFile or Undo to put back from the copy made before the write; the
// run's undo entry stays until then. Undo restores the file only while it
// is what the write left; a repair made since through the other link stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;

class InPlaceWithUndo : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    // Several write blocks, so that a write can stop inside the file.
    old_ = "alpha beta gamma\r\n";
    while (old_.size() < 300000) old_ += old_;
    file_ = AddFile("work/file.txt", old_);
    fs::create_hard_link(file_, link_);
  }
  // "beta" becomes "B" in every line, with undo on.
  void Replace(const char* find = "beta", const char* by = "B") {
    SetFind(find);
    api::ReplaceBlock(by, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  // Every entry of the undo list selected and restored: the entries left.
  int32_t UndoAll() {
    EXPECT_GE(api::GetUndoList(), 0);
    EXPECT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
    return api::Undo();
  }
  std::string NewContent() const {
    std::string text;
    for (size_t from = 0, at; from < old_.size(); from = at + 4) {
      at = old_.find("beta", from);
      if (at == std::string::npos) return text.append(old_, from);
      text.append(old_, from, at - from).append("B");
    }
    return text;
  }
  std::vector<std::string> UndoFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(undo_folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Compared whole: a diff of two large texts takes minutes to print.
  void ExpectFileHolds(const std::string& content, const std::string& what) {
    EXPECT_TRUE(SameBytes(ReadFile(file_), content)) << what;
    EXPECT_TRUE(SameBytes(ReadFile(link_), ReadFile(file_))) << what << ": still one file";
  }

  std::string undo_folder_ = temp_.File("undo");
  std::string undo_list_ = undo_folder_ + "/undo_list.txt";
  std::string link_ = temp_.File("work/second.txt");
  std::string old_;
  std::string file_;
};

struct KillPoint {
  const char* label;
  Call call;
  int nth;
  const char* on;  // the calls counted: those on a path holding this
  bool finished;   // the write had finished: the file holds its new content
};

enum class NextStep { kAReplaceRunThenUndo, kUndo, kAStart };

struct KillCase {
  KillPoint kill;
  NextStep next;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.kill.label; }

const KillPoint kKillPoints[] = {
    {"inside_the_write", Call::Write, 2, "work/file.txt", false},
    {"before_the_cut", Call::Ftruncate, 1, "work/file.txt", false},
    {"before_the_flush", Call::Fsync, 1, "work/file.txt", true},
    {"before_the_record_goes", Call::Unlink, 1, ".original", true},
};

class KilledInPlaceWithUndo : public InPlaceWithUndo,
                              public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledInPlaceWithUndo, IsPutBackAndUndoneWhole) {
  const KillCase& c = GetParam();
  ASSERT_TRUE(KilledPartWay(
      c.kill.call, c.kill.nth, [&] { Replace(); }, c.kill.on));
  if (c.next == NextStep::kAReplaceRunThenUndo) {
    // The next run puts back what the kill left half written before it
    // empties the undo folder; its own Undo then gives back that state.
    Replace("gamma", "G");
    EXPECT_EQ(UndoAll(), 0);
    ExpectFileHolds(c.kill.finished ? NewContent() : old_, "after the next run and its Undo");
  } else {
    EXPECT_EQ(UndoAll(), 0);
    ExpectFileHolds(old_, "after Undo");
  }
  EXPECT_EQ(UndoFolder(), std::vector<std::string>{"undo_list.txt"});
  EXPECT_EQ(ErrorLogText().find(file_ + " was being rewritten in place when its run stopped;" +
                                " its earlier content was put back") != std::string::npos,
            !c.kill.finished)
      << ErrorLogText();
}

std::vector<KillCase> KillCases() {
  std::vector<KillCase> cases;
  for (const KillPoint& kill : kKillPoints) {
    for (NextStep next : {NextStep::kAReplaceRunThenUndo, NextStep::kUndo}) {
      cases.push_back({kill, next});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledInPlaceWithUndo, ::testing::ValuesIn(KillCases()),
                         [](const auto& info) {
                           return std::string(info.param.kill.label) +
                                  (info.param.next == NextStep::kUndo ? "_then_Undo"
                                                                      : "_then_a_run_and_its_Undo");
                         });

struct AppendedThenKilled {
  const char* label;
  int nth_write;  // of the file: the kill comes right before it
};
void PrintTo(const AppendedThenKilled& c, std::ostream* os) { *os << c.label; }

class AnAppendBeforeAKill
    : public InPlaceWithUndo,
      public ::testing::WithParamInterface<std::tuple<AppendedThenKilled, NextStep>> {};

// No lease keeps another program out: it appends while the file is
// written, and the run is killed before the earlier content is back in
// front of what it added, or part-way through putting it back. The next
// step puts the earlier content back in front of the append, which stays,
// and tells so; Undo leaves it so.
TEST_P(AnAppendBeforeAKill, StaysAndTheEarlierContentGoesBackInFrontOfIt) {
  const auto& [kill, next] = GetParam();
  const std::string added = " theirs\n";
  const std::string path = file_;
  ASSERT_TRUE(KilledPartWay(
      Call::Write, kill.nth_write, [&] { Replace(); }, "work/file.txt",
      [&](FailingFileOps& ops) {
        ops.NoLeases();
        ops.At(
            Call::Write, FailingFileOps::When::kAfter, path,
            [&] {
              const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
              ASSERT_EQ(::write(fd, added.data(), added.size()),
                        static_cast<ssize_t>(added.size()));
              ::close(fd);
            },
            2);
      }));
  switch (next) {
    case NextStep::kAReplaceRunThenUndo:
      Replace("gamma", "G");
      UndoAll();
      break;
    case NextStep::kUndo:
      // Put back by the Undo's own start: nothing is left to restore.
      EXPECT_EQ(UndoAll(), 0);
      break;
    case NextStep::kAStart:
      // Put back as the program starts: its undo has nothing left for the file.
      ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
      EXPECT_EQ(api::GetUndoList(), 0);
      break;
  }
  ExpectFileHolds(old_ + added, "after the next step");
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(file_ + " was being rewritten in place when its run stopped; its earlier " +
                     "content was put back, in front of 8 bytes another program added at its " +
                     "end meanwhile\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("changed since the replace"), std::string::npos) << log;
  if (next != NextStep::kAReplaceRunThenUndo) {
    EXPECT_EQ(UndoFolder(), std::vector<std::string>{"undo_list.txt"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kills, AnAppendBeforeAKill,
    ::testing::Combine(::testing::Values(AppendedThenKilled{"before_the_put_back", 3},
                                         AppendedThenKilled{"half_way_through_the_put_back", 4}),
                       ::testing::Values(NextStep::kAReplaceRunThenUndo, NextStep::kUndo,
                                         NextStep::kAStart)),
    [](const auto& info) {
      switch (std::get<1>(info.param)) {
        case NextStep::kUndo: return std::string(std::get<0>(info.param).label) + "_then_Undo";
        case NextStep::kAStart: return std::string(std::get<0>(info.param).label) + "_then_a_start";
        case NextStep::kAReplaceRunThenUndo: break;
      }
      return std::string(std::get<0>(info.param).label) + "_then_a_run_and_its_Undo";
    });

// After the kill, the user mends the file through its other link: neither
// the next step nor Undo puts an older content over the mend. Both copies
// of the earlier content stay, each named by a record.
TEST_F(InPlaceWithUndo, AMendThroughTheOtherLinkAfterAKillStays) {
  const KillPoint kills[] = {kKillPoints[0], kKillPoints[2]};
  for (const KillPoint& kill : kills) {
    const size_t logged = ErrorLogText().size();
    ASSERT_TRUE(KilledPartWay(
        kill.call, kill.nth, [&] { Replace(); }, kill.on))
        << kill.label;
    std::ofstream(link_, std::ios::binary | std::ios::trunc) << "the user's mend\r\n";
    EXPECT_EQ(UndoAll(), 1) << kill.label << ": the entry is left";
    ExpectFileHolds("the user's mend\r\n", kill.label);
    const std::string log = ErrorLogText().substr(logged);
    EXPECT_NE(log.find(file_ + " was being rewritten in place when its run stopped, and it was" +
                       " changed since: it holds 17 bytes; it was left as it is; its earlier" +
                       " content is kept in " + undo_folder_ + "/tenvik_copy_"),
              std::string::npos)
        << kill.label << log;
    const std::string copy = undo_folder_ + "/file.txt_0";
    EXPECT_NE(log.find(file_ + " changed since the replace; left as it is (its safe copy " + copy +
                       " is kept)"),
              std::string::npos)
        << kill.label << log;
    EXPECT_TRUE(SameBytes(ReadFile(copy), old_)) << kill.label;
    // As the program started again, for the next kill.
    fs::remove_all(undo_folder_);
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    std::ofstream(link_, std::ios::binary | std::ios::trunc) << old_;
  }
}

struct DiskCase {
  const char* label;
  int error;
};

// The disk fails from the second block of the write on: the put-back
// fails too. The safe copy and the undo line stay, and once the disk works
// again Undo puts the file back.
TEST_F(InPlaceWithUndo, AFailedWriteWhosePutBackFailsKeepsItsUndoEntry) {
  const DiskCase cases[] = {{"input/output error", EIO}, {"disk full", ENOSPC}};
  for (const DiskCase& c : cases) {
    const size_t logged = ErrorLogText().size();
    {
      FailingFileOps ops;
      ops.FailWritesOf("work/file.txt", 2, c.error);
      platform::ScopedFileOps installed(ops);
      Replace();
    }
    const std::string copy = undo_folder_ + "/file.txt_0";
    EXPECT_NE(
        ErrorLogText().substr(logged).find(
            file_ + " could not be written in place: " + platform::Reason(c.error) +
            " (writing); its content could" + " not be put back, a copy of it is kept in " + copy),
        std::string::npos)
        << c.label << ErrorLogText();
    ASSERT_TRUE(fs::exists(copy)) << c.label << ": the copy the record names";
    EXPECT_TRUE(SameBytes(ReadFile(copy), old_)) << c.label;
    EXPECT_EQ(api::GetUndoList(), 1) << c.label;
    EXPECT_EQ(UndoAll(), 0) << c.label;
    ExpectFileHolds(old_, c.label);
    EXPECT_EQ(UndoFolder(), std::vector<std::string>{"undo_list.txt"}) << c.label;
  }
}

}  // namespace
}  // namespace tenvik::testing
