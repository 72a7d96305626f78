/*
 * Checks that a list-file reader splits a file into paths. The table test writes each case's
 * content to a temporary file, opens it, and collects paths from Next until it answers false. It
 * then compares them with the case's expected list. A second test checks that Open refuses a null
 * or empty name, a missing file and a folder.
 */
#include "drivers/list_file_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

namespace tenvik::drivers {
namespace {

using tenvik::testing::TempDir;

struct ReaderCase {
  const char* label;
  std::string content;
  std::vector<std::string> paths;
};

// Prints only the label, so a failing case is named rather than dumped byte by byte.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.label; }

class ListFileReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ListFileReaderTable, ReadsThePaths) {
  TempDir dir;
  const std::string name = dir.Write("list.sfl", GetParam().content);
  ListFileReader reader;
  ASSERT_TRUE(reader.Open(name.c_str()));
  std::vector<std::string> paths;
  // The empty case expects Next to answer false at once.
  for (std::string path; reader.Next(path);) paths.push_back(path);
  EXPECT_EQ(paths, GetParam().paths);
}

// In long_line, 5000 bytes come back as 4095 and then 905, which sum to 5000: a line past 4095
// bytes is expected in pieces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListFileReaderTable,
    ::testing::Values(ReaderCase{"crlf", "/a\r\n/b\r\n", {"/a", "/b"}},
                      ReaderCase{"lf", "/a\n/b", {"/a", "/b"}},
                      ReaderCase{"no_end", "/a\r\n/b", {"/a", "/b"}},
                      ReaderCase{"blank_lines", "\r\n/a\r\n\n\r\n/b\r\n\r\n", {"/a", "/b"}},
                      ReaderCase{"lone_cr_stays", "/a\rb\r\n", {"/a\rb"}},
                      ReaderCase{"binary", std::string("/a\0b\r\n", 6), {std::string("/a\0b", 4)}},
                      ReaderCase{"long_line",
                                 std::string(5000, 'x') + "\r\n/b",
                                 {std::string(4095, 'x'), std::string(905, 'x'), "/b"}},
                      ReaderCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ListFileReader, RefusesAMissingNameOrFileOrAFolder) {
  TempDir dir;
  ListFileReader reader;
  EXPECT_FALSE(reader.Open(nullptr));
  EXPECT_FALSE(reader.Open(""));
  EXPECT_FALSE(reader.Open(dir.File("missing.sfl").c_str()));
  EXPECT_FALSE(reader.Open(dir.path().c_str()));
}

}  // namespace
}  // namespace tenvik::drivers
