// Undo puts back only what a run wrote. Another program writes a.txt at
// some moment of a replace with undo on, or after it: a file the run then
// refuses leaves no entry and no safe copy behind, and a file changed after
// the run is left as that program made it, its copy kept, when the user
// asks for it back, even when the change keeps its size and sets its time
// back. b.txt, which no one else touches, is put back.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "api/exports.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/other_writer.h"
#include "support/same_bytes.h"
#include "two_files_fixture.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

enum class Moment {
  kAfterTheRead,        // read and searched; its copy not yet taken
  kAfterTheCopy,        // its copy taken; the new content not yet written
  kWhileItIsRewritten,  // its new content being written into a temporary
  kAfterTheRun,
};

struct MomentCase {
  const char* label;
  Moment moment;
  bool hard_linked;  // rewritten in place
};
void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.label; }

class UndoOverAnotherWriter : public TwoFilesWithUndo,
                              public ::testing::WithParamInterface<MomentCase> {
 protected:
  void SetUp() override {
    TwoFilesWithUndo::SetUp();
    if (GetParam().hard_linked) fs::create_hard_link(a_, temp_.File("a_link.txt"));
    host().inside_callback = [this] { AtEachCallback(); };
  }

  void AtEachCallback() {
    if (changed_ || host().infos.empty()) return;
    const std::string last = ToUtf8(host().infos.back());
    const Moment moment = GetParam().moment;
    if (moment == Moment::kAfterTheRead && last == "Now parsing file a.txt") {
      Change();
    } else if (moment == Moment::kAfterTheCopy && last == "Now replacing in file a.txt") {
      Change();
    } else if (moment == Moment::kWhileItIsRewritten && replacing_a_) {
      Change();  // the first callback after the status text: the writer's progress
    }
    replacing_a_ = last == "Now replacing in file a.txt";
  }
  void Change() {
    changed_ = true;
    ChangeBehindTheRun(a_, Change::kWrittenInPlace);
  }
  bool changed_ = false;
  bool replacing_a_ = false;
};

TEST_P(UndoOverAnotherWriter, PutsBackOnlyWhatTheRunWrote) {
  const bool during_the_run = GetParam().moment != Moment::kAfterTheRun;
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), during_the_run ? 1 : 2);
  if (!during_the_run) Change();
  ASSERT_TRUE(changed_);
  EXPECT_TRUE(SameBytes(ReadFile(a_), kTheirs));
  EXPECT_TRUE(SameBytes(ReadFile(b_), "pin 1"));

  if (during_the_run) {
    // Refused: no entry and no copy outlive the refusal.
    EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
    EXPECT_NE(ErrorLogText().find(a_ + " has changed since it was read ("), std::string::npos)
        << ErrorLogText();
    EXPECT_EQ(ReadFile(undo_list_).find(a_ + "\t"), std::string::npos) << ReadFile(undo_list_);
    EXPECT_TRUE(CopiesOf("a.txt").empty());
  }
  ASSERT_EQ(api::GetUndoList(), during_the_run ? 1 : 2);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  const int records = ErrorRecordCount();
  EXPECT_EQ(api::Undo(), during_the_run ? 0 : 1) << "entries left";
  EXPECT_TRUE(SameBytes(ReadFile(b_), "needle 1"));
  EXPECT_TRUE(SameBytes(ReadFile(a_), kTheirs)) << "what the other program wrote stays";
  if (!during_the_run) {
    const std::vector<std::string> copies = CopiesOf("a.txt");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(SameBytes(ReadFile(copies[0]), "needle 1")) << "the copy is kept";
    EXPECT_EQ(ErrorRecordCount(), records + 1);
    EXPECT_NE(ErrorLogText().find(a_ + " changed since the replace; left as it is"),
              std::string::npos)
        << ErrorLogText();
    EXPECT_NE(ReadFile(undo_list_ + ".error").find(a_ + "\t" + copies[0]), std::string::npos);
    EXPECT_EQ(api::GetCount(TV_UNDO_LIST, -1), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UndoOverAnotherWriter,
    ::testing::Values(MomentCase{"after_the_read", Moment::kAfterTheRead, false},
                      MomentCase{"after_the_copy", Moment::kAfterTheCopy, false},
                      MomentCase{"while_it_is_rewritten", Moment::kWhileItIsRewritten, false},
                      MomentCase{"after_the_run", Moment::kAfterTheRun, false},
                      MomentCase{"after_the_copy_in_place", Moment::kAfterTheCopy, true},
                      MomentCase{"after_the_run_in_place", Moment::kAfterTheRun, true}),
    [](const auto& info) { return std::string(info.param.label); });

class UndoOverAnotherWriterOfALaterPair : public DriverTest {};

// The first pair changed a.txt; the second pair's rewrite is refused: the
// entry of the first change stays, and so does what the other program wrote.
TEST_F(UndoOverAnotherWriterOfALaterPair, KeepsTheEntryOfTheEarlierPairsChange) {
  const std::string undo_list = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo_list.c_str()), 1);
  const std::string a = AddFile("a.txt", "needle 1");
  AddPair("1", "3");
  AddPair("needle", "pin");
  bool changed = false;
  host().inside_callback = [&] {
    const auto& infos = host().infos;
    if (!changed && std::count(infos.begin(), infos.end(), u"Now replacing in file a.txt") == 2) {
      changed = true;  // the second pair's status text: its rewrite comes next
      ChangeBehindTheRun(a, Change::kWrittenInPlace);
    }
  };
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0), 1);  // undo on, no review
  host().inside_callback = nullptr;
  EXPECT_TRUE(SameBytes(ReadFile(a), kTheirs));
  EXPECT_NE(ReadFile(undo_list).find(a + "\t"), std::string::npos) << "still listed";
  ASSERT_EQ(api::GetUndoList(), 1);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), kTheirs));
  EXPECT_NE(ErrorLogText().find(a + " changed since the replace; left as it is"),
            std::string::npos);
}

// Another program rewrites a.txt over and over while the replace runs and
// once more after it: whatever the run did to a.txt, Undo never puts an
// older content back over the other program's last one.
TEST_F(UndoOverAnotherWriterOfALaterPair, AFileRewrittenInALoopKeepsItsLastContent) {
  const std::string undo_list = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo_list.c_str()), 1);
  std::vector<std::string> others;
  for (int i = 0; i < 40; ++i) {
    others.push_back(AddFile("f" + std::to_string(i) + ".txt", std::string(5000, 'x') + "needle"));
  }
  const std::string a = AddFile("a.txt", "needle 0");
  SetFind("needle");
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::thread other([&] {
    for (int n = 1; !stop; ++n) {
      if (n % 2 == 0) {
        WriteInPlace(a, "needle " + std::to_string(n));
      } else {
        WriteInPlace(a + ".new", "needle " + std::to_string(n));
        fs::rename(a + ".new", a);
      }
      written = n;
    }
  });
  api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  stop = true;
  other.join();
  const std::string last = "needle " + std::to_string(written + 1);
  WriteInPlace(a, last);
  ASSERT_GE(api::GetUndoList(), 0);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_GE(api::Undo(), 0);
  EXPECT_TRUE(SameBytes(ReadFile(a), last));
  for (const std::string& path : others) {
    EXPECT_TRUE(SameBytes(ReadFile(path), std::string(5000, 'x') + "needle")) << path;
  }
}

struct EditCase {
  const char* label;
  bool hard_linked;  // rewritten in place
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.label; }

class UndoAfterAnEditThatKeepsSizeAndTime : public DriverTest,
                                            public ::testing::WithParamInterface<EditCase> {};

// After the run another program writes a.txt anew, keeping its size, and
// sets its modification time back (as `touch -r` or a tool that keeps
// times does): only the content tells, and Undo leaves the edit.
TEST_P(UndoAfterAnEditThatKeepsSizeAndTime, LeavesTheEdit) {
  const std::string undo_list = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo_list.c_str()), 1);
  const std::string a = AddFile("a.txt", "needle 1");
  const std::string b = AddFile("b.txt", "needle 1");
  if (GetParam().hard_linked) fs::create_hard_link(a, temp_.File("a_link.txt"));
  SetFind("needle");
  ASSERT_EQ(api::ReplaceBlock("pinned", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 2);
  ASSERT_TRUE(SameBytes(ReadFile(a), "pinned 1"));
  ChangeBehindTheRun(a, Change::kTimeSetBack);  // "needle 2": the same size
  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 1) << "entries left";
  EXPECT_TRUE(SameBytes(ReadFile(a), kTheirs));
  EXPECT_TRUE(SameBytes(ReadFile(b), "needle 1"));
  EXPECT_NE(ErrorLogText().find(a + " changed since the replace; left as it is"), std::string::npos)
      << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(Rewrites, UndoAfterAnEditThatKeepsSizeAndTime,
                         ::testing::Values(EditCase{"by_rename", false},
                                           EditCase{"in_place", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Another program changes a.txt after Undo found it as the run left it,
// and before Undo writes its copy back: what that program wrote stays, and
// so do the entry and its copy, for a later Undo.
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;
using Act = std::function<void()>;

struct AfterTheCheckCase {
  const char* label;
  bool deleted_after_the_run;  // Undo finds no a.txt, and puts it back by its name
  std::function<void(const std::string& a)> change;
  // Arms the moment of the change on a.txt, after the last step of the check.
  std::function<void(FailingFileOps& ops, const std::string& a, const Act& act)> arm;
  const char* record;  // says why a.txt was left as it is
};
void PrintTo(const AfterTheCheckCase& c, std::ostream* os) { *os << c.label; }

// Right before Undo opens a.txt to write it (the check opened it to read).
void AtTheWritersOpen(FailingFileOps& ops, const std::string& a, const Act& act) {
  ops.AtOpenFor(O_WRONLY, a, act);
}
// Right before the copy put back takes a.txt's name, where none stood.
void AtItsPlacing(FailingFileOps& ops, const std::string& a, const Act& act) {
  ops.At(Call::Rename, When::kBefore, a, act);
}

const AfterTheCheckCase kAfterTheCheck[] = {
    {"written_in_place", false,
     [](const std::string& a) { ChangeBehindTheRun(a, Change::kWrittenInPlace); }, AtTheWritersOpen,
     " has changed since it was read ("},
    {"replaced_by_rename", false,
     [](const std::string& a) { ChangeBehindTheRun(a, Change::kReplacedByRename); },
     AtTheWritersOpen, " has changed since it was read ("},
    {"written_with_its_time_set_back", false,
     [](const std::string& a) { ChangeBehindTheRun(a, Change::kTimeSetBack); }, AtTheWritersOpen,
     " has changed since it was read ("},
    {"made_again_where_it_was_deleted", true,
     [](const std::string& a) { WriteInPlace(a, kTheirs); }, AtItsPlacing,
     " has changed since it was read (another file has taken its place)"},
};

class UndoAfterTheCheck : public TwoFilesWithUndo,
                          public ::testing::WithParamInterface<AfterTheCheckCase> {};

TEST_P(UndoAfterTheCheck, LeavesWhatAnotherProgramWroteThen) {
  const AfterTheCheckCase& c = GetParam();
  const std::string& a = a_;
  const std::string& b = b_;
  const std::string& undo_list = undo_list_;
  ASSERT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 2);
  if (c.deleted_after_the_run) fs::remove(a);
  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 2);

  FailingFileOps ops;
  bool changed = false;
  c.arm(ops, a, [&] {
    c.change(a);
    changed = true;
  });
  {
    platform::ScopedFileOps scope(ops);
    EXPECT_EQ(api::Undo(), 1) << "entries left";
  }
  ASSERT_TRUE(changed);
  EXPECT_TRUE(SameBytes(ReadFile(a), kTheirs));
  EXPECT_TRUE(SameBytes(ReadFile(b), "needle 1"));
  EXPECT_NE(ErrorLogText().find(a + c.record), std::string::npos) << ErrorLogText();
  ASSERT_EQ(api::GetUndoList(), 1);
  std::vector<char> copy(4096);
  ASSERT_GT(api::GetSafeFile(0, copy.data(), static_cast<int32_t>(copy.size())), 0);
  EXPECT_TRUE(SameBytes(ReadFile(copy.data()), "needle 1")) << "its copy is kept";
  EXPECT_NE(ReadFile(undo_list + ".error").find(a + "\t" + copy.data()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Changes, UndoAfterTheCheck, ::testing::ValuesIn(kAfterTheCheck),
                         [](const auto& info) { return std::string(info.param.label); });

// The same size written over a.txt with its time set back, after Undo's
// last check and right before its rename, a moment after the run wrote the
// file, where no lease keeps the other program out: only the content the
// check proved tells, and the original is put back.
TEST_F(TwoFilesWithUndo, UndoProvesWhatItDisplacesByTheContentItChecked) {
  ASSERT_EQ(api::ReplaceBlock("pinned", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 2);
  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 2);
  FailingFileOps ops;
  ops.NoLeases();  // the other program is this process
  bool changed = false;
  ops.At(Call::Rename, When::kBefore, a_, [&] {
    ChangeBehindTheRun(a_, Change::kTimeSetBack);  // "needle 2", as long as "pinned 1"
    changed = true;
  });
  {
    platform::ScopedFileOps scope(ops);
    EXPECT_EQ(api::Undo(), 1) << "entries left";
  }
  ASSERT_TRUE(changed);
  EXPECT_TRUE(SameBytes(ReadFile(a_), kTheirs));
  EXPECT_TRUE(SameBytes(ReadFile(b_), "needle 1"));
  EXPECT_NE(ErrorLogText().find(a_ + " has changed since it was read (its content differs)"),
            std::string::npos)
      << ErrorLogText();
}

}  // namespace
}  // namespace tenvik::testing
