// No output of the engine may be one of its own files: the undo list, its
// notes, a safe copy or anything else in the undo folder, or the error
// file, however its path is spelled. Each output is aimed at each such file
// after a replace run; it is refused with a record, and the file stays as
// it was, so the run can still be undone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "api/exports.h"
#include "drivers/engine_outputs.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

// SetErrorFile: not written, yet refused alike; the error file itself is
// no target (naming it again sets nothing).
const EngineOutput kErrorFile{"error_file", "SetErrorFile",
                              [](const char* path, const std::string&) {
                                return api::SetErrorFile(path);
                              }};

// One of the engine's files, and another spelling of its path.
struct Target {
  const char* label;
  const char* file;  // below the test folder; empty: a name not made yet
  bool error_file = false;
  // Makes the spelling in the test folder `root`; answers it.
  std::function<std::string(const fs::path& root, const std::string& file)> spell;
};

const Target kTargets[] = {
    {"undo_list_through_dotdot", "data/undo/undo_list.txt", false,
     [](const fs::path& root, const std::string&) {
       fs::create_directories(root / "data/other");
       return (root / "data/other/../undo/undo_list.txt").string();
     }},
    {"notes_with_doubled_slashes", "data/undo/undo_list.txt.changes", false,
     [](const fs::path& root, const std::string&) {
       return root.string() + "//data//undo//undo_list.txt.changes";
     }},
    {"safe_copy_through_a_link", "data/undo/a.txt_0", false,
     [](const fs::path& root, const std::string& file) {
       fs::create_symlink(file, root / "copy_link");
       return (root / "copy_link").string();
     }},
    {"undo_list_by_a_hard_link", "data/undo/undo_list.txt", false,
     [](const fs::path& root, const std::string& file) {
       fs::create_hard_link(file, root / "second_name");
       return (root / "second_name").string();
     }},
    {"safe_copy_by_a_hard_link", "data/undo/a.txt_0", false,
     [](const fs::path& root, const std::string& file) {
       fs::create_hard_link(file, root / "second_name");
       return (root / "second_name").string();
     }},
    {"new_name_in_a_linked_undo_folder", "", false,
     [](const fs::path& root, const std::string&) {
       fs::create_directory_symlink(root / "data/undo", root / "undo_link");
       return (root / "undo_link/fresh.txt").string();
     }},
    {"error_file_through_a_linked_folder", "Error.log", true,
     [](const fs::path& root, const std::string&) {
       fs::create_directory_symlink(root, root / "data/root_link");
       return (root / "data/root_link/Error.log").string();
     }},
};

using Case = OutputAt<Target>;

std::vector<Case> AllCases() {
  std::vector<Case> cases = EveryOutputAt(kTargets);
  for (const Target& target : kTargets) {
    if (!target.error_file) cases.push_back({&kErrorFile, &target});
  }
  return cases;
}

class OutputsOverEngineFiles : public AfterAReplaceRun,
                               public ::testing::WithParamInterface<Case> {};

TEST_P(OutputsOverEngineFiles, AreRefusedAndTheFileStaysAsItWas) {
  const EngineOutput& output = *GetParam().output;
  const bool is_error_file = &output == &kErrorFile;
  const Target& target = *GetParam().target;
  const std::string file = *target.file != '\0' ? temp_.File(target.file) : std::string();
  const std::string before = file.empty() ? std::string() : ReadFile(file);
  const std::string path = target.spell(temp_.path(), file);

  EXPECT_EQ(output.write(path.c_str(), list_file_), output.unwritten);

  if (file.empty()) {
    EXPECT_FALSE(fs::exists(temp_.File("data/undo/fresh.txt")));
  } else if (target.error_file) {
    EXPECT_TRUE(ReadFile(file).starts_with(before)) << "records are only appended";
  } else {
    EXPECT_TRUE(SameBytes(ReadFile(file), before));
  }
  const std::string record =
      path + (is_error_file ? " was not made the error file: " : " was not written: ");
  EXPECT_NE(ErrorLogText().find(record), std::string::npos) << ErrorLogText();
  if (!target.error_file) {
    // The run can still be undone.
    ASSERT_EQ(api::GetUndoList(), 1);
    ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 1);
    EXPECT_EQ(api::Undo(), 0);
    EXPECT_TRUE(SameBytes(ReadFile(temp_.File("tree/a.txt")), "needle"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputsOverEngineFiles, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.Name(); });

// The same outputs elsewhere are written as before.
TEST_F(AfterAReplaceRun, OutputsElsewhereAreWritten) {
  for (const EngineOutput& output : EngineOutputs()) {
    const std::string path = temp_.File(std::string("out/") + output.label);
    fs::create_directories(temp_.File("out"));
    output.write(path.c_str(), list_file_);
    EXPECT_TRUE(fs::exists(path)) << output.label;
  }
}

}  // namespace
}  // namespace tenvik::testing
