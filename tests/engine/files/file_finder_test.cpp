/*
 * Tests FileFinder, which turns a search text into a list of file items or into lines of an output
 * file, and reads list files. A search text holds entries split by '|'; each entry starts with a
 * digit, where 1 walks subfolders, followed by a folder and ';'-separated name patterns.
 * FinderTree builds one temporary tree for each test and sets XDG_DATA_HOME so that its
 * share/Trash folder counts as a trash folder. Failures are injected by installing a
 * FailingFileOps through platform::ScopedFileOps for the length of a scope.
 */
#include "files/file_finder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_item.h"
#include "files/search_spec.h"
#include "support/failing_file_ops.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;

// A small tree with odd cases: names differing only in case, a FIFO, links,
// hidden names and a Trash folder.
class FinderTree : public ::testing::Test {
 protected:
  // The tree includes a link from sub1/loop back to the root, which would make a walk never end if
  // links to folders were entered. It also has fifo.txt, which matches *.txt but must never be
  // listed.
  void SetUp() override {
    for (const char* name : {"b.txt", "B.txt", "a.txt", "page.htm", "page.html", "noext",
                             ".hidden.txt", "sub1/c.txt", "sub1/deep/d.txt", "Sub2/e.txt",
                             ".dotdir/f.txt", "share/notes.txt", "share/Trash/files/x.txt",
                             "x.y/readme"}) {
      dir_.Write(name, "text");
    }
    std::filesystem::create_directory_symlink(Root() + "/sub1", Root() + "/link_to_sub1");
    std::filesystem::create_symlink(Root() + "/b.txt", Root() + "/link_file.txt");
    std::filesystem::create_directory_symlink(Root(), Root() + "/sub1/loop");
    ASSERT_EQ(::mkfifo((Root() + "/fifo.txt").c_str(), 0600), 0);
    ::setenv("XDG_DATA_HOME", (Root() + "/share").c_str(), 1);
    // The throttle counters are shared across lists, so they are reset here to keep poll counts
    // from earlier tests out of this one.
    ItemList::throttle_counters().Reset();
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

  std::string Root() const { return dir_.path().string(); }

  // A search text with "R" standing for the tree's root.
  std::string Spec(std::string spec) const {
    for (size_t at = spec.find('R'); at != std::string::npos; at = spec.find('R', at)) {
      spec.replace(at, 1, Root());
      at += Root().size();
    }
    return spec;
  }

  // Root().size() + 1 strips the root and its slash, giving relative paths such as "sub1/c.txt";
  // every found path must lie under the root.
  std::vector<std::string> Found(FileFinder& finder) const {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < finder.Count(); ++i) {
      out.push_back(finder.As<FileItem>(i)->path().substr(Root().size() + 1));
    }
    return out;
  }

  testing::TempDir dir_;
};

struct WalkCase {
  const char* spec;
  std::vector<std::string> expected;
};
// "R" stands for the tree's root.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << (*c.spec ? c.spec : "(empty)"); }

class FinderWalk : public FinderTree, public ::testing::WithParamInterface<WalkCase> {};

// The count Search returns must equal the number of items it left in the list.
TEST_P(FinderWalk, ListsInTheSpecifiedOrder) {
  FileFinder finder;
  const int32_t count = finder.Search(Spec(GetParam().spec));
  EXPECT_EQ(Found(finder), GetParam().expected);
  EXPECT_EQ(count, static_cast<int32_t>(GetParam().expected.size()));
}

// The cases show that folders are never listed by "*" or "*.*", and that names starting with a dot
// and hidden folders are skipped. An empty pattern from ";;" adds nothing. Entries joined by '|'
// each add their matches, so "b.TXT||B.txt" lists both files twice, matching without case. A
// search text with no folder, a missing folder and an empty text all give nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FinderWalk,
    ::testing::Values(
        // Name order without case, ties by bytes; a link to a file counts, a FIFO never.
        WalkCase{"0R/*.txt", {"a.txt", "B.txt", "b.txt", "link_file.txt"}},
        // Pre-order; neither hidden folders nor links to folders are entered.
        WalkCase{"1R/*.txt",
                 {"a.txt", "B.txt", "b.txt", "link_file.txt", "share/notes.txt", "sub1/c.txt",
                  "sub1/deep/d.txt", "Sub2/e.txt"}},
        WalkCase{"0R/*.htm", {"page.htm"}},
        WalkCase{"0R/*.ht*", {"page.htm", "page.html"}},
        WalkCase{"0R/*.*",
                 {"a.txt", "B.txt", "b.txt", "link_file.txt", "noext", "page.htm", "page.html"}},
        WalkCase{"0R/*", {"a.txt", "B.txt", "b.txt", "link_file.txt", "noext", "page.htm",
                          "page.html"}},
        WalkCase{"0R/x.y/*", {"x.y/readme"}},
        // A pattern ending in ".*" names the name without a dot too; "*." only those.
        WalkCase{"0R/noext.*", {"noext"}},
        WalkCase{"0R/page.*", {"page.htm", "page.html"}},
        WalkCase{"0R/*.", {"noext"}},
        WalkCase{"0R/*.txt;;*.htm", {"a.txt", "B.txt", "b.txt", "link_file.txt", "page.htm"}},
        WalkCase{"0R/b.TXT||0R/B.txt", {"B.txt", "b.txt", "B.txt", "b.txt"}},
        WalkCase{"0R/sub1/*.txt|1R/Sub2/*.txt", {"sub1/c.txt", "Sub2/e.txt"}},
        // Trash folders: never entered, and an entry inside one is skipped.
        WalkCase{"1R/share/*.txt", {"share/notes.txt"}},
        WalkCase{"1R/share/Trash/*.txt", {}},
        WalkCase{"0R/missing/*.txt", {}},
        WalkCase{"0no-folder.txt", {}},
        WalkCase{"", {}}));

// The order shows that the comparison lowercases letters and breaks ties by bytes. "ABCDEFGH"
// comes before "abcdefgh" because 'A' is 0x41 and 'a' is 0x61. '_' (0x5F) sorts before 'i' (0x69)
// only because 'I' was folded down to 'i'. A shorter name sorts first, and a space (0x20) comes
// before '0' (0x30).
TEST_F(FinderTree, NamesAlikeInTheirFirstEightBytesOrderByTheRest) {
  const std::vector<std::string> order = {"abcdefg",   "ABCDEFGH",  "abcdefgh",
                                          "abcdefgh ", "ABCDEFGH0", "abcdefgh0",
                                          "abcdefgH1", "abcdefgh_", "abcdefghi"};
  // Files are created in reverse so the order of creation cannot pass for the expected order.
  for (auto name = order.rbegin(); name != order.rend(); ++name) dir_.Write("long/" + *name, "x");
  FileFinder finder;
  finder.Search(Spec("0R/long/*"));
  std::vector<std::string> expected;
  for (const std::string& name : order) expected.push_back("long/" + name);
  EXPECT_EQ(Found(finder), expected);
}

// Every path containing "/sub1" is refused, so sub1 and sub1/deep add nothing while the walk still
// lists the rest of the tree.
TEST_F(FinderTree, AFolderThatCannotBeReadContributesNothing) {
  FailingFileOps ops;
  ops.RefusePathsContaining("/sub1");
  platform::ScopedFileOps scoped(ops);
  FileFinder finder;
  finder.Search(Spec("1R/*.txt"));
  EXPECT_EQ(Found(finder), (std::vector<std::string>{"a.txt", "B.txt", "b.txt", "link_file.txt",
                                                     "share/notes.txt", "Sub2/e.txt"}));
}

// The interrupt hook; answering 1 asks the walk to stop.
int32_t Stop() { return 1; }

TEST_F(FinderTree, AnInterruptedWalkEmptiesTheList) {
  FileFinder finder;
  finder.SetInterruptHook(&Stop);
  ItemList::throttle_counters().poll_given = 100;  // the next poll asks the host
  // An interrupted walk answers -1 and does not keep the items found before the stop.
  EXPECT_EQ(finder.Search(Spec("1R/*.txt")), -1);
  EXPECT_EQ(finder.Count(), 0u);
}

// With an output file set, each found path is written as a CR LF line instead of being added to
// the list, and Search answers 0. Lines follow the entries in order and the pre-order walk within
// each.
TEST_F(FinderTree, OutputFileGetsCrLfLinesInWalkOrderAndTheListStaysEmpty) {
  FileFinder finder;
  const std::string out = dir_.File("found.lst");
  finder.SetOutputFile(out);
  EXPECT_EQ(finder.Search(Spec("1R/sub1/*.txt|0R/*.htm")), 0);
  EXPECT_EQ(finder.Count(), 0u);
  EXPECT_EQ(testing::ReadFile(out), Root() + "/sub1/c.txt\r\n" + Root() + "/sub1/deep/d.txt\r\n" +
                                        Root() + "/page.htm\r\n");
  // A new search empties the file first.
  EXPECT_EQ(finder.Search(Spec("0R/*.htm")), 0);
  EXPECT_EQ(testing::ReadFile(out), Root() + "/page.htm\r\n");
}

TEST_F(FinderTree, OutputFileFailuresAnswerMinusOne) {
  FileFinder finder;
  finder.SetOutputFile(dir_.File("found.lst"));
  FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  // The first open, which is the output file's, fails with EACCES.
  ops.FailNth(FailingFileOps::Call::Open, 1, EACCES);
  EXPECT_EQ(finder.Search(Spec("0R/*.txt")), -1);
  // Calls() counts the writes made so far, so the write after them, the next one, fails with
  // ENOSPC.
  ops.FailNth(FailingFileOps::Call::Write, ops.Calls(FailingFileOps::Call::Write) + 1, ENOSPC);
  EXPECT_EQ(finder.Search(Spec("0R/*.txt")), -1);
}

struct ListFileCase {
  const char* name;
  std::string content;
  int32_t answer;
  std::vector<std::string> paths;
};
void PrintTo(const ListFileCase& c, std::ostream* os) { *os << c.name; }

class ListFiles : public ::testing::TestWithParam<ListFileCase> {};

// The answer is the number of lines read, and the paths follow the file's order.
TEST_P(ListFiles, ReadsLineByLine) {
  testing::TempDir dir;
  const ListFileCase& c = GetParam();
  FileFinder finder;
  EXPECT_EQ(finder.ReadListFile(dir.Write("list.sfl", c.content).c_str()), c.answer);
  std::vector<std::string> paths;
  for (uint32_t i = 0; i < finder.Count(); ++i) paths.push_back(finder.As<FileItem>(i)->path());
  EXPECT_EQ(paths, c.paths);
}

// Both CR LF and a lone LF end a line, and a blank line stays as an empty path. A last line
// without a line end still counts. Backslashes, quotes and high bytes are kept as they are, and a
// lone CR stays inside the path. An empty file answers 0. A file holding a NUL byte answers -2 and
// loads nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFiles,
    ::testing::Values(
        ListFileCase{"CrLf", "/a.txt\r\n\r\n/b.txt", 3, {"/a.txt", "", "/b.txt"}},
        ListFileCase{"LfOnly", "/a.txt\n/b c.txt\n", 2, {"/a.txt", "/b c.txt"}},
        ListFileCase{"Mixed", "/a\\b.txt\n/\"q\".txt\r\n/\xff.txt", 3,
                     {"/a\\b.txt", "/\"q\".txt", "/\xff.txt"}},
        ListFileCase{"LoneCrStays", "/a\rb.txt\r\n", 1, {"/a\rb.txt"}},
        ListFileCase{"Empty", "", 0, {}},
        ListFileCase{"Binary", std::string("/a.txt\r\n\0\x01\x02", 11), -2, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 4000-byte path stays one item, and a list file that cannot be opened answers -1.
TEST(ListFiles, LongPathsStayWhole) {
  testing::TempDir dir;
  const std::string long_path = "/" + std::string(3999, 'p');
  FileFinder finder;
  ASSERT_EQ(finder.ReadListFile(dir.Write("l.sfl", long_path + "\r\n").c_str()), 1);
  EXPECT_EQ(finder.As<FileItem>(0)->path(), long_path);
  EXPECT_EQ(finder.ReadListFile(dir.File("missing.sfl").c_str()), -1);
}

// The digit before the folder is the subfolder flag, and any digit but '1' means none. The doubled
// slash is collapsed. What follows the last slash is split on ';' into patterns, and a trailing
// slash leaves no patterns, with the folder kept without that slash.
TEST(SearchSpec, SplitsEntriesFoldersAndPatterns) {
  const auto entries = ParseSearchSpec("1/web//site/*.htm;*.html|0/*.txt|x/a/b/");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].with_subfolders);
  EXPECT_EQ(entries[0].folder, "/web/site");
  EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.htm", "*.html"}));
  EXPECT_FALSE(entries[1].with_subfolders);
  EXPECT_EQ(entries[1].folder, "/");
  EXPECT_FALSE(entries[2].with_subfolders);
  EXPECT_EQ(entries[2].folder, "/a/b");
  EXPECT_TRUE(entries[2].patterns.empty());
}

}  // namespace
}  // namespace tenvik
