// Emptying the undo folder at the start of a replace run: a folder removed
// since is made again, only the store's own files go, and a file at the
// undo list's path that is not an undo list stops the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"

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
    EXPECT_EQ(ReadFile(a), "pin");
    EXPECT_EQ(fs::status(undo_folder_).permissions(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(undo_folder_ + "/a.txt_0"), "needle");
    EXPECT_EQ(ReadFile(undo_list_).rfind(a + "\t" + undo_folder_ + "/a.txt_0\t", 0), 0u);
  } else {
    EXPECT_EQ(ReadFile(a), "needle");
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
      {"IMG_0001", true},                 // a user's, named like a copy
      {"f.txt_7", true},                  // named like a copy, but not listed
      {"notes.txt", true},
      {"undo_list.txt.error", false},     // the failures of the last Undo
      {"undo_list.txt.restored", false},  // entries an Undo stopped half-way put back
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
  const char* content;  // null: a FIFO stands at the path
};
void PrintTo(const NotAnUndoList& c, std::ostream* os) { *os << c.label; }

class ForeignListFile : public UndoFolder, public ::testing::WithParamInterface<NotAnUndoList> {};

TEST_P(ForeignListFile, IsRefusedAndTheRunDoesNotStart) {
  const std::string a = AddFile("a.txt", "needle");
  temp_.Write("data/undo/report.txt_0", "a user's file named like a copy");
  if (GetParam().content != nullptr) {
    temp_.Write("data/undo/undo_list.txt", GetParam().content);
  } else {
    ASSERT_EQ(::mkfifo(undo_list_.c_str(), 0600), 0);
  }
  const std::vector<std::string> before = Names();
  EXPECT_EQ(Block(), -1);
  EXPECT_EQ(Names(), before);
  if (GetParam().content != nullptr) {
    EXPECT_EQ(ReadFile(undo_list_), GetParam().content);
  }
  EXPECT_EQ(ReadFile(a), "needle");
  EXPECT_NE(ErrorLogText().find(undo_list_ + " is not an undo list; it was left as it is"),
            std::string::npos)
      << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignListFile,
    ::testing::Values(
        NotAnUndoList{"plain_text", "my notes\r\nreport.txt_0\r\n"},
        NotAnUndoList{"three_fields_without_a_time", "a\tb\tc\r\n"},
        NotAnUndoList{"relative_paths", "a\treport.txt_0\t2006/02/03-14:05:09\r\n"},
        NotAnUndoList{"a_foreign_line_after_good_ones",
                      "/a\t/u/report.txt_0\t2006/02/03-14:05:09\r\nreport.txt_0\r\n"},
        NotAnUndoList{"a_fifo", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
