// Which path Undo puts a file back at. A run given a path with "." or ".."
// parts lists the file under the path the file system resolves it to, so
// that Undo takes the line; Undo never writes through a link that has
// taken a file's place since the run; and an undo list whose path would
// split its lines is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "state/engine.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

class UndoPaths : public DriverTest {
 public:
  // For the table rows, which make their fixtures.
  std::string Write(const std::string& name, const std::string& content) {
    return temp_.Write(name, content);
  }
  void Entry(const std::string& path) { AddEntry(path); }

 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(temp_.File("data/undo/undo_list.txt").c_str()), 1);
    SetFind("needle");
    fs::create_directories(temp_.File("d/sub"));
  }

 public:
  // ReplaceBlock over the scan list, with safe copies.
  static int32_t Block() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }
  static std::string Original(int32_t index) {
    char buffer[4096] = "";
    api::GetOrigFile(index, buffer, sizeof buffer);
    return buffer;
  }
  static int32_t UndoAll() {
    if (api::GetUndoList() < 0 || api::SetState(TV_UNDO_LIST, -1, 1) < 0) return -2;
    return api::Undo();
  }
  std::string Root() const { return temp_.path().string(); }
};

struct GivenPath {
  const char* label;
  // Makes the fixture below `root` and runs the replace; answers the run's answer.
  std::function<int32_t(UndoPaths& test, const std::string& root)> run;
  const char* changed;  // the file the run changes, below the root
};
void PrintTo(const GivenPath& c, std::ostream* os) { *os << c.label; }

class PathsWithDotParts : public UndoPaths, public ::testing::WithParamInterface<GivenPath> {};

TEST_P(PathsWithDotParts, AreListedAsResolvedAndUndone) {
  temp_.Write("c.txt", "needle elsewhere");  // where folding ".." by text would lead
  ASSERT_EQ(GetParam().run(*this, Root()), 1);
  const std::string changed = temp_.File(GetParam().changed);
  ASSERT_TRUE(SameBytes(ReadFile(changed), "pin"));
  ASSERT_EQ(api::GetUndoList(), 1);
  EXPECT_EQ(Original(0), fs::canonical(changed).string());
  EXPECT_EQ(UndoAll(), 0) << ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(changed), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("c.txt")), "needle elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathsWithDotParts,
    ::testing::Values(GivenPath{"scan_list_from_a_folder_typed_with_dot_and_dotdot",
                                [](UndoPaths& t, const std::string& root) {
                                  t.Write("d/a.txt", "needle");
                                  const std::string spec = "0" + root + "/d/./sub/../*.txt";
                                  const uint8_t columns[16] = {1};
                                  if (api::FindFiles(TV_SCAN_LIST, spec.c_str(), columns, "") != 1)
                                    return -2;
                                  api::SetState(TV_SCAN_LIST, -1, 1);
                                  return UndoPaths::Block();
                                },
                                "d/a.txt"},
                      GivenPath{"list_file_line_with_a_dot",
                                [](UndoPaths& t, const std::string& root) {
                                  t.Write("d/sub/b.txt", "needle");
                                  const std::string list =
                                      t.Write("run.sfl", root + "/d/sub/./b.txt\r\n");
                                  const std::string result = root + "/run.rlt";
                                  return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 1, list.c_str(),
                                                             result.c_str(), 0, 0, 0, 0, 0, 0);
                                },
                                "d/sub/b.txt"},
                      GivenPath{"dotdot_after_a_folder_link",
                                [](UndoPaths& t, const std::string& root) {
                                  t.Write("d/c.txt", "needle");
                                  fs::create_directory_symlink(root + "/d/sub", root + "/link");
                                  t.Entry(root + "/link/../c.txt");
                                  return UndoPaths::Block();
                                },
                                "d/c.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

// A link to a file keeps its own name in the list, as a link: Undo puts the
// file behind it back, and the link stays.
TEST_F(UndoPaths, ALinkToAFileStaysALink) {
  const std::string target = temp_.Write("d/sub/real.txt", "needle");
  const std::string link = temp_.File("d/link.txt");
  fs::create_symlink("sub/real.txt", link);
  AddEntry(temp_.File("d/./link.txt"));
  ASSERT_EQ(Block(), 1);
  ASSERT_EQ(api::GetUndoList(), 1);
  EXPECT_EQ(Original(0), fs::canonical(temp_.File("d")).string() + "/link.txt");
  EXPECT_EQ(UndoAll(), 0) << ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(target), "needle"));
  EXPECT_TRUE(fs::is_symlink(link));
}

// What stands at a file's path when Undo comes, after the run changed it.
struct Standing {
  const char* label;
  bool ran_through_a_link;  // the run was given a link to the file
  // Changes the fixture after the run: `path` the listed path, `file` the
  // file the run wrote, `outside` a path out of the scanned tree.
  std::function<void(const std::string& path, const std::string& file, const std::string& outside)>
      after_the_run;
  bool restored;
  bool others_file_outside = false;  // `outside` is someone else's file
};
void PrintTo(const Standing& c, std::ostream* os) { *os << c.label; }

class LinksAtUndo : public UndoPaths, public ::testing::WithParamInterface<Standing> {};

TEST_P(LinksAtUndo, AreFollowedOnlyToTheFileTheRunWrote) {
  const std::string file = temp_.Write("tree/real.txt", "needle");
  std::string path = file;
  if (GetParam().ran_through_a_link) {
    path = temp_.File("tree/link.txt");
    fs::create_symlink(file, path);
  }
  AddEntry(path);
  ASSERT_EQ(Block(), 1);
  ASSERT_TRUE(SameBytes(ReadFile(file), "pin"));
  const std::string outside = temp_.File("outside/made.txt");
  fs::create_directories(temp_.File("outside"));
  GetParam().after_the_run(path, file, outside);

  EXPECT_EQ(UndoAll(), GetParam().restored ? 0 : 1);
  const bool link_there = fs::is_symlink(path);
  if (GetParam().restored) {
    EXPECT_TRUE(SameBytes(ReadFile(file), "needle"));
    EXPECT_EQ(link_there, GetParam().ran_through_a_link) << "the link stays a link";
  } else {
    EXPECT_TRUE(link_there) << "left as it is";
    const std::string copy = fs::path(path).filename().string() + "_0";
    EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/undo/" + copy)), "needle")) << "its copy kept";
    EXPECT_NE(ErrorLogText().find(path + " changed since the replace"), std::string::npos)
        << ErrorLogText();
  }
  if (GetParam().others_file_outside) {
    EXPECT_TRUE(SameBytes(ReadFile(outside), "someone's"));
  } else {
    EXPECT_FALSE(fs::exists(outside)) << "nothing is made outside the tree";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksAtUndo,
    ::testing::Values(
        Standing{"the_file_deleted", false,
                 [](const std::string&, const std::string& file, const std::string&) {
                   fs::remove(file);
                 },
                 true},
        Standing{"a_dangling_link_in_its_place", false,
                 [](const std::string&, const std::string& file, const std::string& outside) {
                   fs::remove(file);
                   fs::create_symlink(outside, file);
                 },
                 false},
        Standing{"a_link_to_another_file", false,
                 [](const std::string&, const std::string& file, const std::string& outside) {
                   fs::remove(file);
                   std::ofstream(outside) << "someone's";
                   fs::create_symlink(outside, file);
                 },
                 false, true},
        Standing{"run_through_a_link_left_as_it_was", true,
                 [](const std::string&, const std::string&, const std::string&) {}, true},
        Standing{"run_through_a_link_now_pointing_out", true,
                 [](const std::string& path, const std::string&, const std::string& outside) {
                   fs::remove(path);
                   fs::create_symlink(outside, path);
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.label); });

// A tab or a line break in the undo list's path would go into every line
// of the list (each copy lies beside it) and split it: such a path is
// refused with a record, and a replace with safe copies then changes nothing.
struct UnlistablePath {
  const char* label;
  const char* list;   // below the test's folder
  const char* shown;  // as the record shows it
};
void PrintTo(const UnlistablePath& c, std::ostream* os) { *os << c.label; }

class UnlistableUndoPath : public UndoPaths,
                           public ::testing::WithParamInterface<UnlistablePath> {};

TEST_P(UnlistableUndoPath, IsRefusedWithARecord) {
  const std::string a = AddFile("a.txt", "needle");
  const std::string list = temp_.File(GetParam().list);
  EXPECT_EQ(api::SetUndoFile(list.c_str()), 0);
  EXPECT_FALSE(engine().undo_store->has_file());
  const std::string record = temp_.File(GetParam().shown) +
                             " was not made the undo list: its path holds a tab or a line "
                             "break, which the undo list cannot hold";
  EXPECT_NE(ErrorLogText().find(record), std::string::npos) << ErrorLogText();

  EXPECT_EQ(Block(), 0) << "no file replaced";
  EXPECT_TRUE(SameBytes(ReadFile(a), "needle")) << "no file changes without its safe copy";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlistableUndoPath,
    ::testing::Values(UnlistablePath{"line_break_in_the_folder", "da\nta/undo/undo_list.txt",
                                     "da^Jta/undo/undo_list.txt"},
                      UnlistablePath{"carriage_return_in_the_folder", "data\r/undo/undo_list.txt",
                                     "data^M/undo/undo_list.txt"},
                      UnlistablePath{"tab_in_the_folder", "da\tta/undo/undo_list.txt",
                                     "da\tta/undo/undo_list.txt"},
                      UnlistablePath{"line_break_in_the_list_name", "data/undo/undo\nlist.txt",
                                     "data/undo/undo^Jlist.txt"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
