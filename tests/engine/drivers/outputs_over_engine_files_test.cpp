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
#include "drivers/driver_fixture.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

struct Output {
  const char* label;
  // Writes the output to `path` and answers the export's answer.
  std::function<int32_t(const char* path, const std::string& list_file)> write;
  int32_t refused = -1;  // the answer when the output is refused
  // A run checks its own files against the error file first, and refuses
  // such a clash without a record.
  bool clash_with_error_file_unrecorded = false;
  bool is_error_file = false;  // SetErrorFile: the error file itself is no target
};

const uint8_t kColumns[16] = {1, 1};

const Output kOutputs[] = {
    // A find run goes on without its report; nothing is found in a.txt now.
    {"report",
     [](const char* path, const std::string&) {
       return api::FindString(1, 0, 0, path, 0, 0, 0, 0);
     },
     0, true},
    {"result_file",
     [](const char* path, const std::string& list_file) {
       return api::FindString_f(1, 0, 0, "", 0, 0, 0, list_file.c_str(), path, 0);
     },
     -1, true},
    {"found_paths",
     [](const char* path, const std::string& list_file) {
       const std::string spec = "0" + fs::path(list_file).parent_path().string() + "/*.txt";
       return api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kColumns, path);
     }},
    {"file_list", [](const char* path, const std::string&) { return api::SaveFileList(path); }},
    {"result_list",
     [](const char* path, const std::string&) {
       return api::SaveResultFileList(TV_SCAN_LIST, path, 0);
     }},
    {"selection",
     [](const char* path, const std::string&) {
       return api::SaveSelection(TV_SCAN_LIST, path, ",", kColumns);
     }},
    {"string_pairs",
     [](const char* path, const std::string&) { return api::SaveStringPair(path, 0); }},
    {"replace_values",
     [](const char* path, const std::string&) { return api::save_replace_list(path); }},
    {"matches",
     [](const char* path, const std::string&) { return api::save_occurrences(path, ","); }},
    {"error_file", [](const char* path, const std::string&) { return api::SetErrorFile(path); }, -1,
     false, true},
};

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

struct Case {
  const Output* output;
  const Target* target;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.output->label << "_" << c.target->label; }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Output& output : kOutputs) {
    for (const Target& target : kTargets) {
      if (output.is_error_file && target.error_file) continue;  // set again: no output
      cases.push_back({&output, &target});
    }
  }
  return cases;
}

// After a replace run with undo on: the undo folder holds its list, notes
// and a safe copy; the error file holds earlier records.
class AfterAReplaceRun : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(temp_.File("data/undo/undo_list.txt").c_str()), 1);
    AddFile("tree/a.txt", "needle");
    SetFind("needle");
    AddPair("needle", "pin");
    ASSERT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(api::GetUndoList(), 1);
    temp_.Write("Error.log", "earlier records\r\n");
    list_file_ = temp_.Write("tree/list.sfl", temp_.File("tree/a.txt") + "\r\n");
  }

  std::string list_file_;
};

class OutputsOverEngineFiles : public AfterAReplaceRun,
                               public ::testing::WithParamInterface<Case> {};

TEST_P(OutputsOverEngineFiles, AreRefusedAndTheFileStaysAsItWas) {
  const Output& output = *GetParam().output;
  const Target& target = *GetParam().target;
  const std::string file = *target.file != '\0' ? temp_.File(target.file) : std::string();
  const std::string before = file.empty() ? std::string() : ReadFile(file);
  const std::string path = target.spell(temp_.path(), file);

  // A run refuses itself when one of its files is the error file.
  const bool run_refused = target.error_file && output.clash_with_error_file_unrecorded;
  EXPECT_EQ(output.write(path.c_str(), list_file_), run_refused ? -1 : output.refused);

  if (file.empty()) {
    EXPECT_FALSE(fs::exists(temp_.File("data/undo/fresh.txt")));
  } else if (target.error_file) {
    EXPECT_TRUE(ReadFile(file).starts_with(before)) << "records are only appended";
  } else {
    EXPECT_EQ(ReadFile(file), before);
  }
  if (!run_refused) {
    const std::string record =
        path + (output.is_error_file ? " was not made the error file: " : " was not written: ");
    EXPECT_NE(ErrorLogText().find(record), std::string::npos) << ErrorLogText();
  }
  if (!target.error_file) {
    // The run can still be undone.
    ASSERT_EQ(api::GetUndoList(), 1);
    ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 1);
    EXPECT_EQ(api::Undo(), 0);
    EXPECT_EQ(ReadFile(temp_.File("tree/a.txt")), "needle");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputsOverEngineFiles, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(info.param.output->label) + "_" +
                                  info.param.target->label;
                         });

// The same outputs elsewhere are written as before.
TEST_F(AfterAReplaceRun, OutputsElsewhereAreWritten) {
  for (const Output& output : kOutputs) {
    if (output.is_error_file) continue;
    const std::string path = temp_.File(std::string("out/") + output.label);
    fs::create_directories(temp_.File("out"));
    output.write(path.c_str(), list_file_);
    EXPECT_TRUE(fs::exists(path)) << output.label;
  }
}

}  // namespace
}  // namespace tenvik::testing
