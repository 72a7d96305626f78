// Every output of the engine that is refused or cannot be opened leaves
// exactly one whole record in the error file, naming the output however its
// path reads; the export answers as for any output it cannot write.
#include <gtest/gtest.h>
#include <limits.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drivers/engine_outputs.h"
#include "support/same_bytes.h"
#include "tenvik130/record_text.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

// A path no output can be written to; made in the test folder `root`.
struct Target {
  const char* label;
  std::function<std::string(const fs::path& root, const std::string& error_file)> make;
};

const Target kTargets[] = {
    {"the_error_file", [](const fs::path&, const std::string& error_file) { return error_file; }},
    {"the_error_file_by_a_name_with_a_line_break",
     [](const fs::path& root, const std::string& error_file) {
       fs::create_symlink(error_file, root / "errors\nlink");
       return (root / "errors\nlink").string();
     }},
    {"a_symbolic_link_loop",
     [](const fs::path& root, const std::string&) {
       fs::create_symlink(root / "loop_b", root / "loop_a");
       fs::create_symlink(root / "loop_a", root / "loop_b");
       return (root / "loop_a").string();
     }},
    {"a_path_over_the_system_limit",
     [](const fs::path& root, const std::string&) {
       std::string path = root.string();
       while (path.size() <= PATH_MAX) path += "/" + std::string(200, 'd');
       return path + "/out.txt";
     }},
    {"a_missing_folder_whose_name_holds_line_breaks",
     [](const fs::path& root, const std::string&) {
       return (root / "no\r\nsuch\nfolder\x1b/out.txt").string();
     }},
};

// The lines of `text`, each ended by CR LF; a lone CR or LF fails.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last line end: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line broken: " << line;
  }
  return lines;
}

class UnopenableOutputs : public AfterAReplaceRun, public ::testing::WithParamInterface<OutputAt<Target>> {};

TEST_P(UnopenableOutputs, LeaveOneWholeRecordNamingThePath) {
  const EngineOutput& output = *GetParam().output;
  const std::string path = GetParam().target->make(temp_.path(), error_file_);
  const std::string before = ErrorLogText();

  EXPECT_EQ(output.write(path.c_str(), list_file_), output.unwritten);

  const std::string log = ErrorLogText();
  ASSERT_TRUE(log.starts_with(before)) << "records are only appended";
  const std::vector<std::string> lines = CrLfLines(log.substr(before.size()));
  ASSERT_EQ(lines.size(), 7u) << "exactly one record:\n" << log.substr(before.size());
  EXPECT_TRUE(lines[1].empty() && lines[6].empty());
  EXPECT_TRUE(lines[2].starts_with("  message  : ")) << lines[2];
  EXPECT_NE(lines[2].find(ShownInRecord(path)), std::string::npos) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("  context  : ")) << lines[3];
  EXPECT_EQ(lines[4], "  module   : Main");
  EXPECT_EQ(lines[5], std::string("  routine  : ") + output.routine);
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("tree/a.txt")), "pin"));
}

INSTANTIATE_TEST_SUITE_P(Table, UnopenableOutputs, ::testing::ValuesIn(EveryOutputAt(kTargets)),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace tenvik::testing
