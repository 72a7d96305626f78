// The walk with its folders read ahead on worker threads: the same list, in
// the same order, with the same information, and every call to the host on
// the calling thread, whatever the number of workers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file_finder.h"
#include "files/file_item.h"
#include "support/failing_file_ops.h"
#include "support/temp_dir.h"
#include "support/worker_threads_env.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::WorkerThreads;

// A listed file: its path and what the walk read of it.
struct Listed {
  std::string path;
  uint64_t size;
  uint64_t write_time;
  uint32_t attributes;
  int32_t flag;
  bool operator==(const Listed&) const = default;
};
void PrintTo(const Listed& l, std::ostream* os) {
  *os << l.path << " (" << l.size << " bytes, attributes " << l.attributes << ", flag " << l.flag
      << ")";
}

std::vector<Listed> ListOf(FileFinder& finder, size_t root_length) {
  std::vector<Listed> out;
  for (uint32_t i = 0; i < finder.Count(); ++i) {
    const FileItem& item = *finder.As<FileItem>(i);
    out.push_back(Listed{item.path().substr(root_length), item.size(), item.write_time(),
                         item.attributes(), item.flag});
  }
  return out;
}

std::vector<std::string> PathsOf(const std::vector<Listed>& listed) {
  std::vector<std::string> paths;
  for (const Listed& l : listed) paths.push_back(l.path);
  return paths;
}

// Nested folders, names that sort alike, odd bytes, links to files and
// folders, a link loop and a folder that cannot be listed.
class ThreadedWalk : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    for (const char* name :
         {"b.txt", "B.txt", "a.txt", "with space.txt", "back\\slash.txt", "\xc3\xa9t\xc3\xa9.txt",
          "\xff raw.txt", "abcdefgh2.txt", "ABCDEFGH1.txt", "one/x.txt", "one/two/y.txt",
          "one/two/three/z.txt", "One2/w.txt", "locked/hidden_from_us.txt", "locked/deeper/q.txt",
          "zz/last.txt", ".dot/never.txt", "one/.hidden.txt"}) {
      dir_.Write(name, name);
    }
    std::filesystem::create_symlink(Root() + "/b.txt", Root() + "/one/link_to_b.txt");
    std::filesystem::create_symlink(Root() + "/missing.txt", Root() + "/one/dangling.txt");
    std::filesystem::create_directory_symlink(Root() + "/one", Root() + "/zz/link_to_one");
    std::filesystem::create_directory_symlink(Root(), Root() + "/one/two/loop");
    ItemList::throttle_counters().Reset();
  }

  std::string Root() const { return dir_.path().string(); }

  std::vector<Listed> List(int threads, const std::string& patterns = "*.*") {
    WorkerThreads workers(threads);
    FailingFileOps ops;
    ops.RefusePathsContaining("/locked");
    platform::ScopedFileOps scoped(ops);
    FileFinder finder;
    EXPECT_GE(finder.Search("1" + Root() + "/" + patterns, true), 0);
    return ListOf(finder, Root().size() + 1);
  }

  testing::TempDir dir_;
};

TEST_P(ThreadedWalk, ListsEveryFileInWalkOrder) {
  const std::vector<std::string> expected = {
      "a.txt", "ABCDEFGH1.txt", "abcdefgh2.txt", "B.txt", "b.txt", "back\\slash.txt",
      "with space.txt", "\xc3\xa9t\xc3\xa9.txt", "\xff raw.txt",
      // one/: the link to a file counts, the dangling link and the loop never.
      "one/link_to_b.txt", "one/x.txt", "one/two/y.txt", "one/two/three/z.txt", "One2/w.txt",
      // locked/ cannot be listed; zz/link_to_one is a link and never entered.
      "zz/last.txt"};
  EXPECT_EQ(PathsOf(List(GetParam())), expected);
}

TEST_P(ThreadedWalk, ReadsTheInformationInfoReads) {
  for (const Listed& listed : List(GetParam())) {
    FilePath by_path(Root() + "/" + listed.path);
    ASSERT_EQ(by_path.Info(), 1) << listed.path;
    EXPECT_EQ(listed, (Listed{listed.path, by_path.size(), by_path.write_time(),
                              by_path.attributes(), 0}));
  }
}

TEST_P(ThreadedWalk, AnyNumberOfWorkersGivesTheListOfNone) {
  // Enough folders that the workers race each other and the walk.
  for (int a = 0; a < 12; ++a) {
    for (int b = 0; b < 12; ++b) {
      const std::string folder = "many/f" + std::to_string(a * 7 % 12) + "/G" + std::to_string(b);
      for (int n = 0; n < 1 + (a + b) % 4; ++n) {
        dir_.Write(folder + "/n" + std::to_string(n) + (n % 2 ? ".txt" : ".md"),
                   std::string(static_cast<size_t>(n * 10 + a), 'x'));
      }
    }
  }
  EXPECT_EQ(List(GetParam(), "*.txt;*.md"), List(0, "*.txt;*.md"));
}

INSTANTIATE_TEST_SUITE_P(Workers, ThreadedWalk, ::testing::Values(0, 1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Threads"; });

// The host's hooks note the thread they are called on.
std::set<std::thread::id>& HookThreads() {
  static std::set<std::thread::id> threads;
  return threads;
}
int g_polls_before_stop = -1;
int32_t NotingPoll() {
  HookThreads().insert(std::this_thread::get_id());
  return g_polls_before_stop >= 0 && g_polls_before_stop-- == 0 ? 1 : 0;
}
int32_t NotingProgress(ProgressRecord*) {
  HookThreads().insert(std::this_thread::get_id());
  return 1;
}

// A tree of 100,000 files in one folder beside 40 small folders.
class LargeFolderWalk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    const std::string big = dir_->File("big");
    ::mkdir(big.c_str(), 0755);
    for (int n = 0; n < 100'000; ++n) {
      const std::string path = big + "/file" + std::to_string(n) + ".txt";
      std::FILE* f = std::fopen(path.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
    for (int n = 0; n < 40; ++n) dir_->Write("small" + std::to_string(n) + "/a.txt", "a");
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override {
    HookThreads().clear();
    g_polls_before_stop = -1;
    ItemList::throttle_counters().Reset();
  }

  static int32_t Search(FileFinder& finder, int threads) {
    WorkerThreads workers(threads);
    finder.SetInterruptHook(&NotingPoll);
    finder.SetProgressHook(&NotingProgress);
    return finder.Search("1" + dir_->path().string() + "/*.txt", true);
  }

  static testing::TempDir* dir_;
};
testing::TempDir* LargeFolderWalk::dir_ = nullptr;

TEST_F(LargeFolderWalk, WorkersListTheSameAndTheHostHearsOnlyTheCallingThread) {
  FileFinder alone;
  ASSERT_EQ(Search(alone, 0), 100'040);
  FileFinder with_workers;
  ASSERT_EQ(Search(with_workers, 3), 100'040);
  EXPECT_EQ(ListOf(with_workers, 0), ListOf(alone, 0));
  EXPECT_EQ(HookThreads(), std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(LargeFolderWalk, ACancelMidWalkEmptiesTheListWithWorkers) {
  FileFinder finder;
  finder.Append(std::make_unique<FileItem>("/kept/before"));
  g_polls_before_stop = 300;  // well inside the folder of 100,000 files
  EXPECT_EQ(Search(finder, 3), -1);
  EXPECT_EQ(finder.Count(), 0u);
  EXPECT_EQ(g_polls_before_stop, -1);  // the stop was given
  EXPECT_EQ(HookThreads(), std::set<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace tenvik
