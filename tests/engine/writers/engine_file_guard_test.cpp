// A run's guard finds a second name of a file the undo store made after
// the guard was (its identity told through MadeFiles), and refuses nothing
// else for it: an identity told once may since belong to another file.
#include "writers/engine_file_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_status.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using writers::EngineFileGuard;

platform::FileStatus StatusOf(const std::string& path) {
  platform::FileStatus status;
  EXPECT_TRUE(platform::StatPath(path, status)) << path;
  return status;
}

class RunGuard : public ::testing::Test {
 protected:
  EngineFileGuard Guard() {
    writers::EngineFiles files;
    files.undo_list = dir_.File("undo/undo_list.txt");
    files.made = &made_;
    return EngineFileGuard(files, EngineFileGuard::Links::kReadOnce);
  }

  TempDir dir_;
  writers::MadeFiles made_;
};

TEST_F(RunGuard, RefusesASecondNameOfACopyMadeAfterIt) {
  dir_.Write("undo/undo_list.txt", "");
  EngineFileGuard guard = Guard();
  const std::string copy = dir_.Write("undo/a.txt_0", "needle");
  made_.Add(StatusOf(copy).id);
  fs::create_directories(dir_.File("tree"));
  fs::create_hard_link(copy, dir_.File("tree/second_name"));

  const platform::FileStatus linked = StatusOf(dir_.File("tree/second_name"));
  EXPECT_EQ(guard.Refusal(dir_.File("tree/second_name"), &linked),
            "it is in the undo folder " + dir_.File("undo"));
}

TEST_F(RunGuard, LetsAFileWhoseIdentityACopyNoLongerHas) {
  dir_.Write("undo/undo_list.txt", "");
  EngineFileGuard guard = Guard();
  // As if a copy deleted during the run had left its inode to this file.
  const std::string file = dir_.Write("tree/a.txt", "needle");
  fs::create_hard_link(file, dir_.File("tree/second_name"));
  made_.Add(StatusOf(file).id);

  const platform::FileStatus listed = StatusOf(file);
  EXPECT_EQ(guard.Refusal(file, &listed), std::nullopt);
}

}  // namespace
}  // namespace tenvik
