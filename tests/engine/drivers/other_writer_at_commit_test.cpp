// Another program appends to a file of a replace run at each moment
// between the run's check of it and its rename (around each flush of its
// batch, while the files before it are renamed, at its rename) and right
// after its rename, with files committed one by one and in batches, undo
// on and off. What it wrote is never lost: written to the original, the
// file is left as that program made it, told as changed, and its copy
// goes; written to the new content, it stays there. Undo afterwards
// overwrites neither. The file system grants no lease here (as NFS or a
// FUSE mount): with one, another program's open for writing would wait for
// the rewrite instead (other_program_during_rewrite_test).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;
using Entries = std::vector<std::pair<std::string, int>>;

constexpr int kFiles = 6;
constexpr int kVictim = 2;  // files before it are renamed before it
constexpr const char* kTheirs = " theirs\n";

std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }
std::string Before(int i) { return "file " + std::to_string(i) + " needle\n"; }
std::string After(int i) { return "file " + std::to_string(i) + " pin\n"; }

enum class Moment {
  kBeforeTheUndoListFlush,  // its copy to be listed
  kAfterTheUndoListFlush,
  kAfterTheNotesFlush,  // its new state noted for undo
  kWhileEarlierFilesAreRenamed,
  kAtItsRename,  // after its last check
  kRightAfterItsRename,
};
// The other program opens the file when it writes, or has held it open
// since before the run (and so writes to the original a rename displaces).
enum class Writer { kByPath, kHeldOpen };

struct Row {
  std::string label;
  Moment moment;
  Writer writer;
  int threads;
  bool undo;
  // Written to the new content: the file is told as replaced.
  bool after_the_replace() const {
    return moment == Moment::kRightAfterItsRename && writer == Writer::kByPath;
  }
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

std::vector<Row> Rows() {
  struct Kind {
    const char* label;
    Moment moment;
    Writer writer;
    bool needs_undo;
    bool needs_batches;  // one by one, the files before it are renamed before it is read
  };
  const Kind kinds[] = {
      {"before_the_undo_list_flush", Moment::kBeforeTheUndoListFlush, Writer::kByPath, true, false},
      {"after_the_undo_list_flush", Moment::kAfterTheUndoListFlush, Writer::kByPath, true, false},
      {"after_the_notes_flush", Moment::kAfterTheNotesFlush, Writer::kByPath, true, false},
      {"while_earlier_files_are_renamed", Moment::kWhileEarlierFilesAreRenamed, Writer::kByPath,
       false, true},
      {"at_its_rename", Moment::kAtItsRename, Writer::kByPath, false, false},
      {"held_open_right_after_its_rename", Moment::kRightAfterItsRename, Writer::kHeldOpen, false,
       false},
      {"by_path_right_after_its_rename", Moment::kRightAfterItsRename, Writer::kByPath, false,
       false},
  };
  std::vector<Row> rows;
  for (const Kind& kind : kinds) {
    for (const int threads : {0, 3, 7}) {
      for (const bool undo : {true, false}) {
        if ((kind.needs_undo && !undo) || (kind.needs_batches && threads == 0)) continue;
        rows.push_back(Row{std::string(kind.label) + "_" + std::to_string(threads) +
                               "_threads_undo_" + (undo ? "on" : "off"),
                           kind.moment, kind.writer, threads, undo});
      }
    }
  }
  return rows;
}

class OtherWriterAtCommit : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    for (int i = 0; i < kFiles; ++i) AddFile("data/" + Name(i), Before(i));
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  std::string Path(int i) const { return data_ + "/" + Name(i); }

  // The call, and which one of its kind on that path, at the row's moment.
  void Arm(FailingFileOps& ops, const std::function<void()>& act) {
    const Row& row = GetParam();
    // One by one, each file's copy and note are flushed on their own.
    const int flushes_before = row.threads == 0 ? kVictim : 0;
    auto at_flush = [&](When when, const std::string& file) {
      ops.At(Call::Fsync, when, file, act, flushes_before + 1);
    };
    switch (row.moment) {
      case Moment::kBeforeTheUndoListFlush: return at_flush(When::kBefore, undo_list_);
      case Moment::kAfterTheUndoListFlush: return at_flush(When::kAfter, undo_list_);
      case Moment::kAfterTheNotesFlush: return at_flush(When::kAfter, undo_list_ + ".changes");
      case Moment::kWhileEarlierFilesAreRenamed:
        return ops.At(Call::Rename, When::kAfter, Path(kVictim - 1), act);
      case Moment::kAtItsRename: return ops.At(Call::Rename, When::kBefore, Path(kVictim), act);
      case Moment::kRightAfterItsRename:
        return ops.At(Call::Rename, When::kAfter, Path(kVictim), act);
    }
  }

  std::string data_ = temp_.File("data");
  std::string undo_list_ = temp_.File("undo/undo_list.txt");
};

TEST_P(OtherWriterAtCommit, WhatItWroteIsNeverLost) {
  const Row& row = GetParam();
  const std::string victim = Path(kVictim);
  const int held = ::open(victim.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(held, 0);
  bool wrote = false;
  auto write = [&] {
    wrote = true;
    int fd = held;
    if (row.writer == Writer::kByPath) fd = ::open(victim.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(::write(fd, kTheirs, 8), 8);
    if (fd != held) ::close(fd);
  };
  int32_t answer = 0;
  {
    WorkerThreads workers(row.threads);
    writers::ScopedFlushThreads flushes(row.threads);
    FailingFileOps ops;
    ops.NoLeases();
    Arm(ops, write);
    platform::ScopedFileOps installed(ops);
    answer = api::ReplaceBlock("pin", 1, 0, 0, 0, row.undo ? 1 : 0, 0, 0, 0, 0, 0, 0);
  }
  ::close(held);
  ASSERT_TRUE(wrote) << "the moment never came";

  const std::string theirs = (row.after_the_replace() ? After(kVictim) : Before(kVictim)) + kTheirs;
  EXPECT_TRUE(SameBytes(ReadFile(victim), theirs));
  Entries replaced;
  for (int i = 0; i < kFiles; ++i) {
    if (i != kVictim) {
      EXPECT_TRUE(SameBytes(ReadFile(Path(i)), After(i))) << Name(i);
    }
    if (i != kVictim || row.after_the_replace()) replaced.emplace_back(Name(i), 1);
  }
  EXPECT_EQ(answer, static_cast<int32_t>(replaced.size()));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), replaced);
  if (!row.after_the_replace()) {
    EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{Name(kVictim), -1}}));
    EXPECT_NE(ErrorLogText().find(victim + " has changed since it was read ("), std::string::npos)
        << ErrorLogText();
  }
  for (const auto& entry : fs::directory_iterator(data_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tenvik_")) << entry.path();
  }

  if (!row.undo) return;
  ASSERT_EQ(api::ClearUndoList(), 1);
  ASSERT_GE(api::GetUndoList(), 0);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  api::Undo();
  EXPECT_TRUE(SameBytes(ReadFile(victim), theirs)) << "after Undo";
  for (int i = 0; i < kFiles; ++i) {
    if (i != kVictim) {
      EXPECT_TRUE(SameBytes(ReadFile(Path(i)), Before(i))) << Name(i) << " after Undo";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, OtherWriterAtCommit, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
