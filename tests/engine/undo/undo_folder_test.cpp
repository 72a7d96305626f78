// Emptying the undo folder at the start of a replace run: a folder removed
// since is made again, only the store's own files go, and a file at the
// undo list's path that is not an undo list is kept aside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "support/socket_file.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

class UndoFolder : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    SetFind("needle");
  }
  // ReplaceBlock with safe copies, case sensitive, no review.
  static int32_t Block() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(undo_folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string undo_folder_ = temp_.File("data/undo");
  std::string undo_list_ = undo_folder_ + "/undo_list.txt";
};

struct VanishedCase {
  const char* label;
  const char* removed;  // below the test's folder
  bool unlistable;      // the folder stays but cannot be listed
  int32_t answer;
};
void PrintTo(const VanishedCase& c, std::ostream* os) { *os << c.label; }

class VanishedFolder : public UndoFolder, public ::testing::WithParamInterface<VanishedCase> {};

TEST_P(VanishedFolder, IsMadeAgainUnlessItCannotBeListed) {
  const std::string a = AddFile("a.txt", "needle");
  fs::remove_all(temp_.File(GetParam().removed));
  int32_t answer;
  {
    FailingFileOps ops;
    if (GetParam().unlistable) ops.RefusePathsContaining("data/undo");
    platform::ScopedFileOps installed(ops);
    answer = Block();
  }
  EXPECT_EQ(answer, GetParam().answer);
  if (answer == 1) {
    EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
    EXPECT_EQ(fs::status(undo_folder_).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(SameBytes(ReadFile(undo_folder_ + "/a.txt_0"), "needle"));
    EXPECT_EQ(ReadFile(undo_list_).rfind(a + "\t" + undo_folder_ + "/a.txt_0\t", 0), 0u);
  } else {
    EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
    EXPECT_NE(ErrorLogText().find(undo_folder_ + " could not be listed: Permission denied;" +
                                  " the undo folder could not be emptied"),
              std::string::npos)
        << ErrorLogText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VanishedFolder,
    ::testing::Values(VanishedCase{"undo_folder_removed", "data/undo", false, 1},
                      VanishedCase{"data_folder_removed", "data", false, 1},
                      VanishedCase{"folder_there_but_unlistable", "nothing", true, -1}),
    [](const auto& info) { return std::string(info.param.label); });

// Which files of the undo folder a new run deletes.
TEST_F(UndoFolder, OnlyTheStoresOwnFilesGo) {
  AddFile("f.txt", "needle");
  ASSERT_EQ(Block(), 1);  // lists undo/f.txt_0
  const std::string gone = std::to_string(GoneProcessId());
  const struct {
    const char* name;
    bool kept;
  } files[] = {
      {"IMG_0001", true},  // a user's, named like a copy
      {"f.txt_7", true},   // named like a copy, but not listed
      {"notes.txt", true},
      {"undo_list.txt.error", false},     // the failures of the last Undo
      {"undo_list.txt.restored", false},  // entries an Undo stopped half-way put back
      {"undo_list.txt.running", false},   // the mark of a run that did not finish
      {"undo_list.txt.damaged-1", true},  // a damaged list kept aside
      {".tenvik_tmp_1_0", true},          // the temporary of a process that runs
  };
  for (const auto& file : files) temp_.Write("data/undo/" + std::string(file.name), "x");
  const std::string left_temporary = ".tenvik_tmp_" + gone + "_3";
  temp_.Write("data/undo/" + left_temporary, "half");

  ASSERT_EQ(engine().undo_store->ClearUndoFolder(), 1);
  std::vector<std::string> kept;
  for (const auto& file : files) {
    if (file.kept) kept.push_back(file.name);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept) << "the listed copy, the list and the temporary left by a crash go";
}

struct NotAnUndoList {
  const char* label;
  const char* content;  // null: `make` puts something else at the path
  std::function<void(const std::string& list, const fs::path& root)> make = nullptr;
};
void PrintTo(const NotAnUndoList& c, std::ostream* os) { *os << c.label; }

// Whatever stands at the undo list's path and is no undo list the store
// wrote is kept aside, never deleted, and the run goes on with a new list;
// found there as the undo list is named (the host's start) as well as
// during a session.
enum class Found { kDuringTheSession, kAtStart };

class ForeignListFile : public UndoFolder,
                        public ::testing::WithParamInterface<std::tuple<NotAnUndoList, Found>> {
 protected:
  const NotAnUndoList& Standing() const { return std::get<0>(GetParam()); }
};

TEST_P(ForeignListFile, IsKeptAsideOnceAndTheRunGoesOn) {
  const std::string a = AddFile("a.txt", "needle");
  temp_.Write("data/undo/report.txt_0", "a user's file named like a copy");
  if (Standing().content != nullptr) {
    temp_.Write("data/undo/undo_list.txt", Standing().content);
  } else {
    Standing().make(undo_list_, temp_.path());
  }
  if (std::get<1>(GetParam()) == Found::kAtStart) {
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  const fs::file_status standing = fs::symlink_status(undo_list_);
  EXPECT_EQ(Block(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  const std::string kept = undo_list_ + ".damaged-1";
  ASSERT_EQ(fs::symlink_status(kept).type(), standing.type());
  if (Standing().content != nullptr) {
    EXPECT_TRUE(SameBytes(ReadFile(kept), Standing().content));
  }
  EXPECT_TRUE(SameBytes(ReadFile(undo_folder_ + "/report.txt_0"), "a user's file named like a copy"));
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(undo_list_))) << "a new list";
  EXPECT_EQ(ReadFile(undo_list_).rfind(a + "\t" + undo_folder_ + "/a.txt_0\t", 0), 0u);
  EXPECT_NE(ErrorLogText().find(undo_list_ + " is not an undo list; it was kept as " + kept),
            std::string::npos)
      << ErrorLogText();
  EXPECT_EQ(ErrorLogText().find("Error safe storing"), std::string::npos) << ErrorLogText();

  // The next run finds its own list: nothing more is kept aside or told.
  temp_.Write("a.txt", "needle");
  EXPECT_EQ(Block(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(undo_list_ + ".damaged-2")));
  const std::string log = ErrorLogText();
  EXPECT_EQ(log.find("is not an undo list", log.find("is not an undo list") + 1), std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignListFile,
    ::testing::Combine(
        ::testing::Values(
            NotAnUndoList{"plain_text", "my notes\r\nreport.txt_0\r\n"},
            NotAnUndoList{"three_fields_without_a_time", "a\tb\tc\r\n"},
            NotAnUndoList{"relative_paths", "a\treport.txt_0\t2006/02/03-14:05:09\r\n"},
            NotAnUndoList{"a_foreign_line_after_good_ones",
                          "/a\t/u/report.txt_0\t2006/02/03-14:05:09\r\nreport.txt_0\r\n"},
            NotAnUndoList{"a_cut_last_line",
                          "/a\t/u/report.txt_0\t2006/02/03-14:05:09\r\n/b\t/u/b.tx"},
            NotAnUndoList{"only_empty_lines", "\r\n\r\n"},
            NotAnUndoList{"a_fifo", nullptr,
                          [](const std::string& list, const fs::path&) {
                            ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
                          }},
            NotAnUndoList{
                "a_folder", nullptr,
                [](const std::string& list, const fs::path&) { fs::create_directory(list); }},
            NotAnUndoList{"a_link_to_a_users_file", nullptr,
                          [](const std::string& list, const fs::path& root) {
                            std::ofstream(root / "mine.txt") << "mine";
                            fs::create_symlink(root / "mine.txt", list);
                          }},
            NotAnUndoList{"a_link_to_a_folder", nullptr,
                          [](const std::string& list, const fs::path& root) {
                            fs::create_directory(root / "elsewhere");
                            fs::create_directory_symlink(root / "elsewhere", list);
                          }},
            NotAnUndoList{"a_dangling_link", nullptr,
                          [](const std::string& list, const fs::path& root) {
                            fs::create_symlink(root / "gone", list);
                          }},
            NotAnUndoList{
                "a_socket", nullptr,
                [](const std::string& list, const fs::path&) { ASSERT_TRUE(BindSocket(list)); }}),
        ::testing::Values(Found::kDuringTheSession, Found::kAtStart)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).label) +
             (std::get<1>(info.param) == Found::kAtStart ? "_at_start" : "");
    });

// The same for the names of the list's side files (its notes, the marks of
// a run or an Undo, the failures of the last Undo): anything but a file
// there would have the run write through it, wait on it or fail on it.
struct SideFileCase {
  const char* label;
  const char* side;  // after the list's name
  std::function<void(const std::string& path, const fs::path& root)> make;
};
void PrintTo(const SideFileCase& c, std::ostream* os) { *os << c.label; }

class ForeignSideFile : public UndoFolder, public ::testing::WithParamInterface<SideFileCase> {};

TEST_P(ForeignSideFile, IsKeptAsideAndUndoWorks) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string mine = temp_.Write("mine.txt", "mine");
  const std::string side = undo_list_ + GetParam().side;
  GetParam().make(side, temp_.path());
  const fs::file_status standing = fs::symlink_status(side);
  EXPECT_EQ(Block(), 1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "pin"));
  const std::string kept = undo_list_ + ".damaged-1";
  EXPECT_EQ(fs::symlink_status(kept).type(), standing.type());
  EXPECT_NE(ErrorLogText().find(side + " is not a file of the undo store; it was kept as " + kept),
            std::string::npos)
      << ErrorLogText();
  ASSERT_EQ(api::GetUndoList(), 1);
  ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 1);
  EXPECT_EQ(api::Undo(), 0) << ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(mine), "mine")) << "nothing written through a link";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignSideFile,
    ::testing::Values(
        SideFileCase{"notes_a_folder", ".changes",
                     [](const std::string& path, const fs::path&) { fs::create_directory(path); }},
        SideFileCase{"notes_a_link_to_a_users_file", ".changes",
                     [](const std::string& path, const fs::path& root) {
                       fs::create_symlink(root / "mine.txt", path);
                     }},
        SideFileCase{"notes_a_pipe", ".changes",
                     [](const std::string& path, const fs::path&) {
                       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                     }},
        SideFileCase{"running_mark_a_folder", ".running",
                     [](const std::string& path, const fs::path&) { fs::create_directory(path); }},
        SideFileCase{"failures_a_link_to_a_users_file", ".error",
                     [](const std::string& path, const fs::path& root) {
                       fs::create_symlink(root / "mine.txt", path);
                     }},
        SideFileCase{"restored_a_folder", ".restored",
                     [](const std::string& path, const fs::path&) { fs::create_directory(path); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Each list kept aside takes the smallest free number; none is ever
// deleted by a later run, nor overwritten.
TEST_F(UndoFolder, KeptListsTakeTheNextFreeNumberAndStay) {
  const std::string a = AddFile("a.txt", "needle");
  temp_.Write("data/undo/undo_list.txt.damaged-2", "kept by hand");
  for (const char* damage : {"first damage", "second damage", ""}) {
    temp_.Write("a.txt", "needle");
    if (*damage != '\0') temp_.Write("data/undo/undo_list.txt", damage);
    ASSERT_EQ(Block(), 1);
  }
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_ + ".damaged-1"), "first damage"));
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_ + ".damaged-2"), "kept by hand"));
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_ + ".damaged-3"), "second damage"));
  EXPECT_FALSE(fs::exists(undo_list_ + ".damaged-4")) << "a sound list is emptied as before";
}

TEST_F(UndoFolder, AListThatCannotBeKeptAsideStopsTheRun) {
  const std::string a = AddFile("a.txt", "needle");
  temp_.Write("data/undo/undo_list.txt", "my notes\r\n");
  int32_t answer;
  {
    FailingFileOps ops;
    ops.FailNth(FailingFileOps::Call::Rename, 1, EROFS);
    platform::ScopedFileOps installed(ops);
    answer = Block();
  }
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_), "my notes\r\n"));
  EXPECT_NE(ErrorLogText().find(undo_list_ + " is not an undo list; it could not be kept aside: " +
                                "Read-only file system; the undo folder could not be emptied"),
            std::string::npos)
      << ErrorLogText();
}

// A replace run that emptied the undo folder marks itself under way until
// its export returns, however it ends, undo on or off.
struct RunEnd {
  const char* label;
  int32_t review;
  int32_t safe_copy;
  bool cancel;            // the host stops it at its next poll
  int32_t review_answer;  // 1 go on, 2 stop, anything else fails the run
};
void PrintTo(const RunEnd& c, std::ostream* os) { *os << c.label; }

class RunningMark : public UndoFolder, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(RunningMark, StandsWhileTheRunGoesOnAndGoesWithIt) {
  AddFile("a.txt", "needle");
  AddFile("b.txt", "needle");
  const std::string mark = undo_list_ + ".running";
  temp_.Write("data/undo/undo_list.txt.running", "");  // a run that did not finish
  bool seen = false;
  host().inside_callback = [&] {
    const std::string last = host().infos.empty() ? "" : ToUtf8(host().infos.back());
    if (seen || last != "Now replacing in file a.txt") return;
    seen = fs::exists(mark);
    if (GetParam().cancel) host().interrupt_answers.assign(20, 1);
  };
  host().prompt2_answers = {1, GetParam().review_answer};
  FailingFileOps ops;
  {
    platform::ScopedFileOps installed(ops);
    api::ReplaceBlock("pin", 1, 0, 0, GetParam().review, GetParam().safe_copy, 0, 0, 0, 0, 0, 0);
  }
  EXPECT_TRUE(seen) << "made again after the folder was emptied";
  EXPECT_FALSE(fs::exists(mark));
  const auto& journal = ops.journal();
  const auto made = std::find(journal.begin(), journal.end(), "fsync " + mark);
  ASSERT_NE(made, journal.end());
  EXPECT_NE(std::find(made, journal.end(), "fsync " + undo_folder_), journal.end())
      << "flushed with its folder";
}

INSTANTIATE_TEST_SUITE_P(Ends, RunningMark,
                         ::testing::Values(RunEnd{"done", 0, 1, false, 1},
                                           RunEnd{"done_without_undo", 0, 0, false, 1},
                                           RunEnd{"cancelled", 0, 1, true, 1},
                                           RunEnd{"stopped_at_a_review", 1, 1, false, 2},
                                           RunEnd{"failed_at_a_review", 1, 1, false, 9},
                                           RunEnd{"cancelled_without_undo", 0, 0, true, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
