// Another program, a real process, changes a file of a replace run (or of
// the Undo after it) at each moment of its rewrite, on a file system that
// grants leases: it appends, writes as many bytes with the time set back,
// cuts the file, saves a file of its own over it, writes through a
// descriptor it opened before the run, changes its permissions or links a
// second name to it. Whatever it does is never lost: the file holds it and
// is told as not replaced, or the run waited for it and it landed after
// the new content. Files renamed over hold a read lease from their last
// check to the proof after the rename; files rewritten in place (a second
// hard link) a write lease for the whole write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "support/failing_file_ops.h"
#include "support/fuse_mount.h"
#include "support/other_program.h"
#include "support/same_bytes.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr int kFiles = 4;
constexpr int kVictim = 1;  // the file before it is renamed before it
constexpr const char* kAppended = " theirs\n";
constexpr const char* kSaved = "saved by them\n";
constexpr off_t kCutTo = 9;
constexpr int kVictimLines = 15'000;

std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }
// The victim is written in several blocks, so that another program can
// write while it is written.
std::string Lines(int i, const char* word) {
  const std::string line = "file " + std::to_string(i) + " " + word + "\n";
  std::string lines;
  for (int n = 0; n < (i == kVictim ? kVictimLines : 1); ++n) lines += line;
  return lines;
}
std::string Before(int i) { return Lines(i, "needle"); }
std::string After(int i) { return Lines(i, "pin"); }

enum class Action {
  kAppend,
  kSameSizeTimeSetBack,
  kCut,
  kSaveOver,
  kKeepBackupAndSave,  // the original renamed to "~", a new file saved under its name
  kWriteThroughAnEarlierOpen,
  kChangePermissions,
  kLinkASecondName,
};
enum class Moment {
  kWhileEarlierFilesAreRenamed,
  kRightAfterTheLease,  // before the last check (in place: before its check and first write)
  kAtItsRename,         // after the last check
  kRightAfterItsRename,
  kBeforeTheOriginalGoes,  // after the proof of what the rename displaced
  kDuringTheWrite,         // in place: its first block written
  kBeforeTheFlush,         // in place: written, not yet flushed
};
enum class Rewrite { kRenamedOver, kInPlace, kUndone };

struct Row {
  std::string label;
  Action action;
  Moment moment;
  Rewrite rewrite;
  int threads;
  bool undo;
  bool without_a_lease;  // on a file system the engine trusts no lease on
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

std::vector<Row> Rows() {
  const std::pair<const char*, Action> actions[] = {
      {"append", Action::kAppend},
      {"same_size_time_set_back", Action::kSameSizeTimeSetBack},
      {"cut", Action::kCut},
      {"save_over", Action::kSaveOver},
      {"keep_backup_and_save", Action::kKeepBackupAndSave},
      {"write_through_an_earlier_open", Action::kWriteThroughAnEarlierOpen},
      {"chmod", Action::kChangePermissions},
      {"link", Action::kLinkASecondName},
  };
  struct Kind {
    const char* label;
    Rewrite rewrite;
    Moment moment;
    std::vector<int> threads;
    std::vector<bool> undo;
    bool without_a_lease = false;
  };
  const Kind kinds[] = {
      {"while_earlier_files_are_renamed",
       Rewrite::kRenamedOver,
       Moment::kWhileEarlierFilesAreRenamed,
       {3, 7},
       {true, false}},
      {"right_after_the_lease",
       Rewrite::kRenamedOver,
       Moment::kRightAfterTheLease,
       {0, 3, 7},
       {true, false}},
      {"right_before_the_last_check_without_a_lease",
       Rewrite::kRenamedOver,
       Moment::kRightAfterTheLease,
       {0, 3},
       {true, false},
       true},
      {"at_its_rename", Rewrite::kRenamedOver, Moment::kAtItsRename, {0, 3, 7}, {true, false}},
      {"right_after_its_rename",
       Rewrite::kRenamedOver,
       Moment::kRightAfterItsRename,
       {0, 3, 7},
       {true, false}},
      {"before_the_original_goes",
       Rewrite::kRenamedOver,
       Moment::kBeforeTheOriginalGoes,
       {0, 3, 7},
       {true, false}},
      {"in_place_right_after_the_lease",
       Rewrite::kInPlace,
       Moment::kRightAfterTheLease,
       {0, 3},
       {true, false}},
      {"in_place_during_the_write",
       Rewrite::kInPlace,
       Moment::kDuringTheWrite,
       {0, 3},
       {true, false}},
      {"in_place_before_the_flush",
       Rewrite::kInPlace,
       Moment::kBeforeTheFlush,
       {0, 3},
       {true, false}},
      {"undo_right_after_the_lease", Rewrite::kUndone, Moment::kRightAfterTheLease, {0}, {true}},
      {"undo_right_before_the_last_check_without_a_lease",
       Rewrite::kUndone,
       Moment::kRightAfterTheLease,
       {0},
       {true},
       true},
      {"undo_at_its_rename", Rewrite::kUndone, Moment::kAtItsRename, {0}, {true}},
      {"undo_right_after_its_rename", Rewrite::kUndone, Moment::kRightAfterItsRename, {0}, {true}},
      {"undo_before_the_original_goes",
       Rewrite::kUndone,
       Moment::kBeforeTheOriginalGoes,
       {0},
       {true}},
  };
  std::vector<Row> rows;
  for (const auto& [action_label, action] : actions) {
    for (const Kind& kind : kinds) {
      for (const int threads : kind.threads) {
        for (const bool undo : kind.undo) {
          rows.push_back(Row{std::string(action_label) + "_" + kind.label + "_" +
                                 std::to_string(threads) + "_threads_undo_" + (undo ? "on" : "off"),
                             action, kind.moment, kind.rewrite, threads, undo,
                             kind.without_a_lease});
        }
      }
    }
  }
  return rows;
}

// What the other program's action makes of a file that held `content`.
std::string Applied(Action action, const std::string& content) {
  switch (action) {
    case Action::kAppend:
    case Action::kWriteThroughAnEarlierOpen: return content + kAppended;
    case Action::kSameSizeTimeSetBack: return std::string(content.size(), 'X');
    case Action::kCut: return content.substr(0, kCutTo);
    case Action::kSaveOver:
    case Action::kKeepBackupAndSave: return kSaved;
    case Action::kChangePermissions:
    case Action::kLinkASecondName: return content;
  }
  return content;
}

// The other program: all it needs is set up here, before it is forked.
OtherProgram Start(Action action, const std::string& path, const std::string& second_name) {
  auto held = std::make_shared<int>(-1);
  auto prepare = [action, path, held] {
    if (action != Action::kWriteThroughAnEarlierOpen) return true;
    *held = ::open(path.c_str(), O_WRONLY | O_APPEND);
    return *held >= 0;
  };
  auto act = [action, path, second_name, held] {
    switch (action) {
      case Action::kAppend: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        const bool wrote = fd >= 0 && ::write(fd, kAppended, 8) == 8;
        return ::close(fd) == 0 && wrote;
      }
      case Action::kWriteThroughAnEarlierOpen:
        return ::write(*held, kAppended, 8) == 8 && ::close(*held) == 0;
      case Action::kSameSizeTimeSetBack: {
        const int fd = ::open(path.c_str(), O_WRONLY);
        struct stat before {};
        if (fd < 0 || ::fstat(fd, &before) != 0) return false;
        const std::string same(static_cast<size_t>(before.st_size), 'X');
        const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        const bool wrote =
            ::pwrite(fd, same.data(), same.size(), 0) == static_cast<ssize_t>(same.size()) &&
            ::futimens(fd, times) == 0;
        return ::close(fd) == 0 && wrote;
      }
      case Action::kCut: return ::truncate(path.c_str(), kCutTo) == 0;
      case Action::kSaveOver: {
        const std::string saving = path + ".saving";
        const int fd = ::open(saving.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool wrote = fd >= 0 && ::write(fd, kSaved, 14) == 14;
        return ::close(fd) == 0 && wrote && ::rename(saving.c_str(), path.c_str()) == 0;
      }
      case Action::kKeepBackupAndSave: {
        // The original keeps its one name, size, times, mode and owner:
        // only which file it is tells it from the one read.
        const std::string backup = path + "~";
        if (::rename(path.c_str(), backup.c_str()) != 0) return false;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool wrote = fd >= 0 && ::write(fd, kSaved, 14) == 14;
        return ::close(fd) == 0 && wrote;
      }
      case Action::kChangePermissions: return ::chmod(path.c_str(), 0600) == 0;
      case Action::kLinkASecondName: return ::link(path.c_str(), second_name.c_str()) == 0;
    }
    return false;
  };
  return OtherProgram(prepare, act);
}

platform::FileStatus Status(const std::string& path) {
  platform::FileStatus status;
  platform::StatPathNoFollow(path, status);
  return status;
}

class OtherProgramDuringRewrite : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    for (int i = 0; i < kFiles; ++i) {
      AddFile("data/" + Name(i), Before(i));
      ::chmod(Path(i).c_str(), 0644);
    }
    if (GetParam().rewrite == Rewrite::kInPlace) fs::create_hard_link(Path(kVictim), hard_link_);
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  std::string Path(int i) const { return data_ + "/" + Name(i); }

  void Arm(FailingFileOps& ops, const std::function<void()>& act) const {
    const std::string victim = Path(kVictim);
    switch (GetParam().moment) {
      case Moment::kWhileEarlierFilesAreRenamed:
        return ops.At(Call::Rename, When::kAfter, Path(kVictim - 1), act);
      case Moment::kRightAfterTheLease:
        // The writer's last check, right after its lease where one is
        // taken; in place, the lease is what comes before the check.
        if (GetParam().rewrite == Rewrite::kInPlace) {
          return ops.At(Call::SetLease, When::kAfter, victim, act);
        }
        return ops.AtTheCheckAfterItsOpenForWriting(victim, act);
      case Moment::kAtItsRename: return ops.At(Call::Rename, When::kBefore, victim, act);
      case Moment::kRightAfterItsRename: return ops.At(Call::Rename, When::kAfter, victim, act);
      case Moment::kBeforeTheOriginalGoes:  // the files before it go first, in file order
        return ops.At(Call::Unlink, When::kBefore, data_ + "/.tenvik_tmp_*", act, kVictim + 1);
      case Moment::kDuringTheWrite: return ops.At(Call::Write, When::kAfter, victim, act);
      case Moment::kBeforeTheFlush: return ops.At(Call::Fsync, When::kBefore, victim, act);
    }
  }
  static int32_t Replace(bool undo) {
    return api::ReplaceBlock("pin", 1, 0, 0, 0, undo ? 1 : 0, 0, 0, 0, 0, 0, 0);
  }
  // The other program's change to an attribute holds for the file.
  void ExpectItsAttribute(const std::string& victim) const {
    switch (GetParam().action) {
      case Action::kChangePermissions: EXPECT_EQ(Status(victim).mode & 07777, 0600u); break;
      case Action::kLinkASecondName:
        EXPECT_EQ(Status(second_name_).id, Status(victim).id) << "the two names split";
        break;
      default: break;
    }
  }

  std::string data_ = temp_.File("data");
  std::string hard_link_ = temp_.File("data/hard_link");
  std::string second_name_ = temp_.File("data/second_name");
  std::string undo_list_ = temp_.File("undo/undo_list.txt");
};

TEST_P(OtherProgramDuringRewrite, WhatItDidIsNeverLost) {
  const Row& row = GetParam();
  const std::string victim = Path(kVictim);
  WorkerThreads workers(row.threads);
  writers::ScopedFlushThreads flushes(row.threads);
  if (row.rewrite == Rewrite::kUndone) {
    ASSERT_EQ(Replace(true), kVictimLines + kFiles - 1);  // the matches replaced
  }
  OtherProgram other = Start(row.action, victim, second_name_);
  int32_t answer = 0;
  {
    FailingFileOps ops;
    if (row.without_a_lease) ops.FileSystemIs(testing::kFuseMagic);
    Arm(ops, [&] { other.Act(); });
    platform::ScopedFileOps installed(ops);
    answer = row.rewrite == Rewrite::kUndone ? UndoEverything() : Replace(row.undo);
  }
  const bool acted_at_the_moment = other.told();
  ASSERT_TRUE(other.Finish()) << "the other program failed";
  // A file open for writing since before the run is left alone, so the
  // moment of a later step never comes; nor does the displaced original's
  // removal when the original was put back.
  if (row.action != Action::kWriteThroughAnEarlierOpen &&
      row.moment != Moment::kBeforeTheOriginalGoes) {
    ASSERT_TRUE(acted_at_the_moment) << "the moment never came";
  }

  const std::string now = ReadFile(victim);
  const std::string before = row.rewrite == Rewrite::kUndone ? After(kVictim) : Before(kVictim);
  const std::string after = row.rewrite == Rewrite::kUndone ? Before(kVictim) : After(kVictim);
  // Told as rewritten: listed with the files replaced, or no entry left to undo.
  bool rewritten = answer == 0;
  if (row.rewrite != Rewrite::kUndone) {
    const auto replaced = ListOf(TV_RESULT_LIST);
    rewritten = std::find_if(replaced.begin(), replaced.end(), [](const auto& entry) {
                  return entry.first == Name(kVictim);
                }) != replaced.end();
    EXPECT_EQ(replaced.size(), static_cast<size_t>(rewritten ? kFiles : kFiles - 1));
  }
  // A file saved under its name while it was written in place holds
  // another program's content, not the new content: never told replaced.
  const bool saved_under_its_name =
      row.action == Action::kSaveOver || row.action == Action::kKeepBackupAndSave;
  if (row.rewrite == Rewrite::kInPlace && saved_under_its_name) {
    EXPECT_FALSE(rewritten) << "its path names another program's file";
  }
  if (rewritten) {
    EXPECT_TRUE(now == Applied(row.action, after))
        << "told as rewritten, its change is lost: " << now.size() << " bytes, "
        << Applied(row.action, after).size() << " expected, ending "
        << now.substr(now.size() > 40 ? now.size() - 40 : 0);
  } else {
    if (row.rewrite == Rewrite::kUndone) {
      EXPECT_EQ(answer, 1);
    }
    EXPECT_TRUE(now == Applied(row.action, before)) << "left unchanged, its change is lost";
    EXPECT_NE(ErrorLogText().find(victim), std::string::npos) << ErrorLogText();
  }
  ExpectItsAttribute(victim);
  for (int i = 0; i < kFiles; ++i) {
    if (i == kVictim) continue;
    EXPECT_TRUE(SameBytes(ReadFile(Path(i)), row.rewrite == Rewrite::kUndone ? Before(i) : After(i))) << i;
  }
  for (const auto& entry : fs::directory_iterator(data_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tenvik_")) << entry.path();
  }

  // Undo afterwards never writes over what the other program wrote; the
  // content the run wrote under permissions or a name given since, it
  // puts back, and they stay.
  if (row.rewrite == Rewrite::kUndone || !row.undo) return;
  UndoEverything();
  const bool only_attributes =
      row.action == Action::kChangePermissions || row.action == Action::kLinkASecondName;
  EXPECT_TRUE(SameBytes(ReadFile(victim), (rewritten && only_attributes ? before : now))) << "after Undo";
  ExpectItsAttribute(victim);
  for (int i = 0; i < kFiles; ++i) {
    if (i != kVictim) {
      EXPECT_TRUE(SameBytes(ReadFile(Path(i)), Before(i))) << i << " after Undo";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, OtherProgramDuringRewrite, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
