// The engine appends only to its own files (the undo list, its notes, its
// marks): whatever another program put in the place of one is refused,
// never written through, created through nor waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "support/socket_file.h"
#include "support/temp_dir.h"
#include "writers/file_copy.h"
#include "writers/grouped_append.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

// label names the case in test output, and error is the errno that AppendToFile must leave.
struct InThePlace {
  const char* label;
  // Puts it at `path`; answers a descriptor the test closes after (-1: none).
  std::function<int(const std::string& path, const fs::path& root)> make;
  int error;
};
// Lets gtest print a case by its label instead of by the bytes of the struct.
void PrintTo(const InThePlace& c, std::ostream* os) { *os << c.label; }

class AppendToOwnFile : public ::testing::TestWithParam<InThePlace> {
 protected:
  // Only the thing standing in place of undo/list.txt differs between cases; its folder is made
  // first in each case.
  void SetUp() override {
    own_ = dir_.File("undo/list.txt");
    fs::create_directories(dir_.File("undo"));
    open_ = GetParam().make(own_, dir_.path());
  }
  void TearDown() override {
    if (open_ >= 0) ::close(open_);
  }
  // Every file below the root with its content, links not followed.
  std::string Tree() const {
    std::string tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      tree += entry.path().lexically_relative(dir_.path()).string();
      // Symbolic links are listed but not read, so a link to a folder or a dangling link adds only
      // its name.
      if (entry.is_regular_file() && !entry.is_symlink()) tree += "=" + ReadFile(entry.path());
      tree += "\n";
    }
    return tree;
  }

  TempDir dir_;
  std::string own_;
  int open_ = -1;
};

TEST_P(AppendToOwnFile, IsRefusedWhereAnythingButAFileStands) {
  const std::string before = Tree();
  // Both AppendToFile and GroupedAppend must refuse, but errno is checked only for AppendToFile.
  EXPECT_FALSE(writers::AppendToFile(own_, "a line\r\n"));
  EXPECT_EQ(errno, GetParam().error);
  writers::GroupedAppend lines;
  uint64_t ticket = 0;
  EXPECT_FALSE(lines.Append(own_, "a line\r\n", ticket));
  EXPECT_EQ(Tree(), before) << "nothing written or made anywhere";
  if (open_ >= 0) {
    char read[16];
    // A read that gives 0 or -1 shows the pipe carries nothing.
    EXPECT_LE(::read(open_, read, sizeof read), 0) << "nothing sent down the pipe";
  }
}

// Answers -1 so that the link case can return it as "no descriptor".
int Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
  return -1;
}

// The link cases expect ELOOP and the folder EISDIR. Both pipes and the socket expect ENXIO, even
// when the pipe has a reader.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendToOwnFile,
    ::testing::Values(InThePlace{"a_link_to_a_users_file",
                                 [](const std::string& path, const fs::path& root) {
                                   fs::create_symlink(root / "mine.txt", path);
                                   return Write(root / "mine.txt", "mine");
                                 },
                                 ELOOP},
                      InThePlace{"a_dangling_link",
                                 [](const std::string& path, const fs::path& root) {
                                   fs::create_symlink(root / "made-through-the-link", path);
                                   return -1;
                                 },
                                 ELOOP},
                      InThePlace{"a_link_to_a_folder",
                                 [](const std::string& path, const fs::path& root) {
                                   fs::create_directory(root / "elsewhere");
                                   fs::create_directory_symlink(root / "elsewhere", path);
                                   return -1;
                                 },
                                 ELOOP},
                      InThePlace{"a_folder",
                                 [](const std::string& path, const fs::path&) {
                                   fs::create_directory(path);
                                   return -1;
                                 },
                                 EISDIR},
                      InThePlace{"a_pipe_nobody_reads",
                                 [](const std::string& path, const fs::path&) {
                                   EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                   return -1;
                                 },
                                 ENXIO},
                      InThePlace{"a_pipe_another_program_reads",
                                 [](const std::string& path, const fs::path&) {
                                   EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                   // The reader's descriptor is returned so the test can check
                                   // that nothing arrived, and TearDown closes it.
                                   return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
                                 },
                                 ENXIO},
                      InThePlace{"a_socket",
                                 [](const std::string& path, const fs::path&) {
                                   EXPECT_TRUE(BindSocket(path));
                                   return -1;
                                 },
                                 ENXIO}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
