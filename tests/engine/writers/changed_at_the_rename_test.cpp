// Another program changes what the path names right before the writer
// renames its new content over it: it saves a file of its own over the
// original (as an editor does), deletes it, changes its permissions or
// links a second name to it. On every kind of file system (one that swaps
// two names at once, one that only links, one that does neither) and with
// no lease to keep it out, the change stays: the file is told as changed
// since it was read and left as the other program made it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "support/failing_file_ops.h"
#include "support/other_writer.h"
#include "support/same_bytes.h"
#include "writers/file_change.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/rewrite_fixture.h"
#include "writers/staged_rewrite.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kRead = "needle 1";
constexpr const char* kWritten = "pin 1";

enum class FileSystem { kSwapsNames, kLinksOnly, kNeither };
enum class Change { kSavedOver, kDeleted, kPermissions, kSecondName };

struct Row {
  std::string label;
  FileSystem file_system;
  Change change;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

std::vector<Row> Rows() {
  const std::pair<const char*, FileSystem> systems[] = {{"swaps_names", FileSystem::kSwapsNames},
                                                        {"links_only", FileSystem::kLinksOnly},
                                                        {"neither", FileSystem::kNeither}};
  const std::pair<const char*, Change> changes[] = {{"saved_over", Change::kSavedOver},
                                                    {"deleted", Change::kDeleted},
                                                    {"permissions", Change::kPermissions},
                                                    {"second_name", Change::kSecondName}};
  std::vector<Row> rows;
  for (const auto& [system_label, system] : systems) {
    for (const auto& [change_label, change] : changes) {
      rows.push_back(Row{std::string(change_label) + "_" + system_label, system, change});
    }
  }
  return rows;
}

class ChangedAtTheRename : public testing::RewriteTest {
 protected:
  std::string Folder() const { return temp_.File("work"); }
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const std::string& name : Names(Folder())) {
      if (name.starts_with(".tenvik_")) left.push_back(name);
    }
    return left;
  }
  // The file system of the row, granting no lease.
  static void Arrange(FailingFileOps& ops, FileSystem file_system) {
    ops.NoLeases();
    if (file_system != FileSystem::kSwapsNames) ops.NoExchange();
    if (file_system == FileSystem::kNeither) ops.FailEvery(Call::Link, EPERM);
  }
  // Right before the rename, after every earlier check: before the swap
  // where names are swapped, else before the second link is tried.
  static void RightBeforeTheRename(FailingFileOps& ops, FileSystem file_system,
                                   const std::string& path, std::function<void()> act) {
    if (file_system == FileSystem::kSwapsNames) {
      ops.At(Call::Rename, When::kBefore, path, std::move(act));
    } else {
      ops.At(Call::Link, When::kBefore, path, std::move(act));
    }
  }
};

class ChangedRightBeforeTheRename : public ChangedAtTheRename,
                                    public ::testing::WithParamInterface<Row> {};

TEST_P(ChangedRightBeforeTheRename, StaysAsTheOtherProgramLeftIt) {
  const Row& row = GetParam();
  const std::string path = Load("work/file.txt", kRead);
  ::chmod(path.c_str(), 0644);
  MatchEvery("needle");
  const std::string second = temp_.File("work/second.txt");
  bool changed = false;
  int32_t answer = 0;
  {
    FailingFileOps ops;
    Arrange(ops, row.file_system);
    RightBeforeTheRename(ops, row.file_system, path, [&] {
      changed = true;
      switch (row.change) {
        case Change::kSavedOver:
          testing::ChangeBehindTheRun(path, testing::Change::kReplacedByRename);
          break;
        case Change::kDeleted: ASSERT_EQ(::unlink(path.c_str()), 0); break;
        case Change::kPermissions: ASSERT_EQ(::chmod(path.c_str(), 0600), 0); break;
        case Change::kSecondName: ASSERT_EQ(::link(path.c_str(), second.c_str()), 0); break;
      }
    });
    platform::ScopedFileOps installed(ops);
    answer = writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0);
  }
  ASSERT_TRUE(changed) << "the moment never came";
  EXPECT_EQ(answer, -1);
  switch (row.change) {
    case Change::kSavedOver: EXPECT_TRUE(testing::SameBytes(ReadFile(path), testing::kTheirs)); break;
    case Change::kDeleted: EXPECT_FALSE(fs::exists(path)) << "made again"; break;
    case Change::kPermissions:
      EXPECT_TRUE(testing::SameBytes(ReadFile(path), kRead));
      EXPECT_EQ(Status(path).mode & 07777, 0600u);
      break;
    case Change::kSecondName:
      EXPECT_TRUE(testing::SameBytes(ReadFile(path), kRead));
      EXPECT_EQ(Status(second).id, Status(path).id) << "the two names split";
      break;
  }
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path + " has changed since it was read ("), std::string::npos) << log;
  EXPECT_NE(log.find("; it was left unchanged"), std::string::npos) << log;
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(Table, ChangedRightBeforeTheRename, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

// Waits until neither time of the file is recent enough for a write to
// hide in it: then only the change time, read right before the rename,
// shows a write that keeps the size and sets the modification time back.
void WaitUntilItsTimesTell(const std::string& path) {
  for (;;) {
    platform::FileStatus status;
    ASSERT_TRUE(platform::StatPathNoFollow(path, status));
    if (!writers::TimesMayHideAWrite(status)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

struct LastCheck {
  const char* label;
  FileSystem file_system;
};
void PrintTo(const LastCheck& c, std::ostream* os) { *os << c.label; }

class TheLastCheck : public ChangedAtTheRename, public ::testing::WithParamInterface<LastCheck> {};

// Written after the batch's checks and before the rename's own: only the
// check that opens the rename tells (after a swap, the original's change
// time has moved with the swap itself, and with no second name to hold
// the original, nothing can be put back).
TEST_P(TheLastCheck, KeepsAWriteMadeJustBeforeTheRename) {
  const LastCheck& c = GetParam();
  const std::string path = Load("work/file.txt", kRead);
  MatchEvery("needle");
  WaitUntilItsTimesTell(path);
  int32_t answer = 0;
  {
    FailingFileOps ops;
    Arrange(ops, c.file_system);
    // Once the new content is flushed, before the rename's own check, with
    // or without a lease.
    ops.At(
        Call::Fsync, When::kAfter,
        std::string(platform::FolderOf(path)) + "/" + std::string(writers::kTemporaryPrefix) + "*",
        [&] { testing::ChangeBehindTheRun(path, testing::Change::kTimeSetBack); });
    platform::ScopedFileOps installed(ops);
    answer = writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0);
  }
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), testing::kTheirs));
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read (its change time differs"),
            std::string::npos)
      << ErrorLogText();
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(Table, TheLastCheck,
                         ::testing::Values(LastCheck{"swaps_names", FileSystem::kSwapsNames},
                                           LastCheck{"neither", FileSystem::kNeither}),
                         [](const auto& info) { return std::string(info.param.label); });

struct OpenElsewhere {
  const char* label;
  bool hard_linked;  // rewritten in place, under a write lease
  int open_flags;    // how the other program holds it open
};
void PrintTo(const OpenElsewhere& c, std::ostream* os) { *os << c.label; }

class HeldOpenElsewhere : public ChangedAtTheRename,
                          public ::testing::WithParamInterface<OpenElsewhere> {};

// A file another program holds open for writing is not renamed over (what
// it writes later would go to a file no name reaches), nor rewritten in
// place while it is open at all: it is left unchanged, and said so.
TEST_P(HeldOpenElsewhere, IsLeftUnchanged) {
  const OpenElsewhere& c = GetParam();
  const std::string path = Load("work/file.txt", kRead);
  if (c.hard_linked) fs::create_hard_link(path, temp_.File("work/other.txt"));
  MatchEvery("needle");
  const int held = ::open(path.c_str(), c.open_flags);
  ASSERT_GE(held, 0);
  EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0), -1);
  ::close(held);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), kRead));
  EXPECT_NE(ErrorLogText().find(path + " is open in another program; it was left unchanged"),
            std::string::npos)
      << ErrorLogText();
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  EXPECT_FALSE(TemporaryLeft(undo_folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeldOpenElsewhere,
    ::testing::Values(OpenElsewhere{"open_for_writing", false, O_WRONLY},
                      OpenElsewhere{"in_place_open_for_writing", true, O_WRONLY},
                      OpenElsewhere{"in_place_open_for_reading", true, O_RDONLY}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik
