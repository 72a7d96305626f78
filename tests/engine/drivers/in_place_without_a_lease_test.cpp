// A file rewritten in place (it has a second hard link) with no lease
// that keeps every writer out: none was granted, one was taken away once
// the write began, or the file lies where a lease would not hold every
// writer. Another program appends to it, cuts it, writes ahead of the
// write position, writes over its first bytes, or redirects a shell's
// output into it, at a moment of the write, of a replace or of the Undo
// that puts it back. What it did is in the file afterwards, or the file
// is told failed with a record that names where its earlier and its new
// content are kept; it is never told replaced with another program's
// bytes gone. A file that holds nothing of the run's content then (never
// written to, or put back) is not left for Undo.
#include <gtest/gtest.h>
#include <unistd.h>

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

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr off_t kCutTo = 9;
constexpr off_t kAheadOfTheEnd = 20;  // where a write ahead lands: this far from the earlier end

enum class Lease { kRefused, kTakenAway, kUntrustedFileSystem };
enum class Action {
  kAppend,
  kCut,
  kWriteAhead,       // over bytes not yet written over, near the earlier end
  kWriteAtTheStart,  // over its first bytes, keeping its size
  kRedirect,         // a shell's `> file`: cut to nothing, then a line
};
enum class Moment {
  kBeforeTheFirstLook,  // before the first block's look at the size
  kDuringTheWrite,      // between the first block and the next
  kAfterTheLastWrite,   // before the file is cut to size
  kBeforeTheFlush,      // cut to size already
};
enum class Content { kGrows, kShrinks };
enum class Rewrite { kReplace, kUndo };

struct Row {
  std::string label;
  Lease lease;
  Action action;
  Moment moment;
  Content content;
  Rewrite rewrite;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

std::vector<Row> Rows() {
  const std::pair<const char*, Lease> leases[] = {
      {"lease_refused", Lease::kRefused},
      {"lease_taken_away", Lease::kTakenAway},
      {"untrusted_file_system", Lease::kUntrustedFileSystem},
  };
  const std::pair<const char*, Action> actions[] = {
      {"append", Action::kAppend},          {"cut", Action::kCut},
      {"write_ahead", Action::kWriteAhead}, {"write_at_the_start", Action::kWriteAtTheStart},
      {"redirect", Action::kRedirect},
  };
  const std::pair<const char*, Moment> moments[] = {
      {"before_the_first_look", Moment::kBeforeTheFirstLook},
      {"during_the_write", Moment::kDuringTheWrite},
      {"after_the_last_write", Moment::kAfterTheLastWrite},
      {"before_the_flush", Moment::kBeforeTheFlush},
  };
  const std::pair<const char*, Content> contents[] = {{"grows", Content::kGrows},
                                                      {"shrinks", Content::kShrinks}};
  const std::pair<const char*, Rewrite> rewrites[] = {{"replace", Rewrite::kReplace},
                                                      {"undo", Rewrite::kUndo}};
  std::vector<Row> rows;
  for (const auto& [lease_label, lease] : leases) {
    for (const auto& [action_label, action] : actions) {
      for (const auto& [moment_label, moment] : moments) {
        for (const auto& [content_label, content] : contents) {
          for (const auto& [rewrite_label, rewrite] : rewrites) {
            rows.push_back(Row{std::string(lease_label) + "_" + action_label + "_" + moment_label +
                                   "_" + content_label + "_" + rewrite_label,
                               lease, action, moment, content, rewrite});
          }
        }
      }
    }
  }
  return rows;
}

class InPlaceWithoutALease : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    path_ = AddFile("data/file.txt", Before());
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    SetFind(GetParam().content == Content::kGrows ? "short" : "a longer word");
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  std::string Before() const {
    return Lines(GetParam().content == Content::kGrows ? "short" : "a longer word");
  }
  std::string After() const {
    return Lines(GetParam().content == Content::kGrows ? "a longer word" : "short");
  }
  int32_t ReplaceNow() const {
    return api::ReplaceBlock(GetParam().content == Content::kGrows ? "a longer word" : "short", 1,
                             0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  void Arm(FailingFileOps& ops, const std::function<void()>& act, size_t written) const {
    switch (GetParam().moment) {
      case Moment::kBeforeTheFirstLook: return ops.AtSizeLook(path_, act);
      case Moment::kDuringTheWrite: return ops.At(Call::Write, When::kAfter, path_, act);
      case Moment::kAfterTheLastWrite:
        return ops.AtWriteReaching(path_, static_cast<off_t>(written), act);
      case Moment::kBeforeTheFlush: return ops.At(Call::Fsync, When::kBefore, path_, act);
    }
  }
  // The other program's act, where the lease would keep it out: what
  // came before was written under the lease, and the system takes the
  // lease away right before it acts, as once it waited the break time.
  std::function<void()> WithoutALease(FailingFileOps& ops, std::function<void()> act) const {
    switch (GetParam().lease) {
      case Lease::kRefused: ops.NoLeases(); break;
      case Lease::kTakenAway:
        return [&ops, act] {
          ops.BreakLeases();
          act();
        };
      case Lease::kUntrustedFileSystem: ops.FileSystemIs(testing::kFuseMagic); break;
    }
    return act;
  }
  std::string path_;
};

TEST_P(InPlaceWithoutALease, WhatAnotherProgramDidIsKeptOrTheFileIsToldFailed) {
  const Row& row = GetParam();
  // For the Undo, the replace runs first, undisturbed.
  if (row.rewrite == Rewrite::kUndo) {
    ASSERT_EQ(ReplaceNow(), kLines);
  }
  const std::string earlier = row.rewrite == Rewrite::kUndo ? After() : Before();
  const std::string fresh = row.rewrite == Rewrite::kUndo ? Before() : After();

  const std::string path = path_;
  const off_t written_at =
      row.action == Action::kWriteAhead ? static_cast<off_t>(earlier.size()) - kAheadOfTheEnd : 0;
  OtherProgram other(nullptr, [action = row.action, path, written_at] {
    switch (action) {
      case Action::kCut: return ::truncate(path.c_str(), kCutTo) == 0;
      case Action::kAppend: return AppendTo(path, kAppended);
      case Action::kWriteAhead:
      case Action::kWriteAtTheStart: return WriteAt(path, kWrittenAt, written_at);
      case Action::kRedirect: return RedirectInto(path, kRedirected);
    }
    return false;
  });
  int32_t answer = 0;
  {
    FailingFileOps ops;
    Arm(ops, WithoutALease(ops, [&] { other.Act(); }), fresh.size());
    platform::ScopedFileOps installed(ops);
    answer = row.rewrite == Rewrite::kUndo ? UndoEverything() : ReplaceNow();
  }
  ASSERT_TRUE(other.told()) << "the moment never came";
  ASSERT_TRUE(other.Finish());

  const std::string now = ReadFile(path);
  const bool told_written = row.rewrite == Rewrite::kUndo ? answer == 0 : answer > 0;
  const std::string log = ErrorLogText();
  if (told_written) {
    // Only where what it did came after the new content, whole.
    ASSERT_TRUE(row.action == Action::kAppend || row.action == Action::kCut)
        << "told written, what another program wrote is lost";
    const std::string theirs =
        row.action == Action::kAppend ? fresh + kAppended : fresh.substr(0, kCutTo);
    EXPECT_TRUE(SameBytes(now, theirs)) << "told written, what another program did is lost";
    return;
  }
  switch (row.action) {
    case Action::kAppend:
      EXPECT_TRUE(SameBytes(now, earlier + kAppended) || SameBytes(now, fresh + kAppended))
          << "its append is lost: " << now.size() << " bytes";
      break;
    case Action::kCut:
      EXPECT_EQ(now.size(), static_cast<size_t>(kCutTo)) << "its cut is lost";
      break;
    case Action::kWriteAhead:
    case Action::kWriteAtTheStart:
      EXPECT_EQ(now.compare(static_cast<size_t>(written_at), 8, kWrittenAt), 0)
          << "what it wrote is lost";
      break;
    case Action::kRedirect: EXPECT_EQ(now, kRedirected) << "its line is lost"; break;
  }
  // Holding nothing of what was written (it was changed before the first
  // block, or put back), it is not left for Undo.
  std::string earlier_with_theirs = earlier;
  earlier_with_theirs.replace(static_cast<size_t>(written_at), 8, kWrittenAt);
  const bool as_it_was = row.moment == Moment::kBeforeTheFirstLook ||
                         SameBytes(now, earlier + kAppended) || SameBytes(now, earlier_with_theirs);
  if (row.rewrite == Rewrite::kReplace && as_it_was) {
    api::ClearUndoList();
    EXPECT_EQ(api::GetUndoList(), 0) << "a file that holds none of the run's content is listed";
  }
  EXPECT_NE(log.find(path + " was written to by another program while it was rewritten in place"),
            std::string::npos)
      << log;
  ASSERT_TRUE(BothContentsKept(log, earlier, fresh));

  // An Undo afterwards never writes over what the other program left.
  if (row.rewrite == Rewrite::kUndo) return;
  UndoEverything();
  EXPECT_TRUE(SameBytes(ReadFile(path), now)) << "Undo wrote over it";
}

INSTANTIATE_TEST_SUITE_P(Moments, InPlaceWithoutALease, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
