// Another program writes a file between the writer's last check of it and
// its rename, or to the original the rename displaces: what it wrote is
// never lost. The original is put back, and the file told as changed; or,
// where it cannot be put back (no way to swap two names nor to hold a
// second link, a swap back that fails), the new content stays and what the
// file held is kept beside it, in a file the record names and no sweep
// removes. A kill between the swap and the removal of the displaced
// original leaves the file whole-new. These file systems grant no lease
// (as NFS or a FUSE mount): with one, another program's open for writing
// waits for the rewrite instead (other_program_during_rewrite_test).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/other_writer.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/rewrite_fixture.h"
#include "writers/safe_write.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kRead = "needle 1";     // what the writer reads
constexpr const char* kWritten = "pin 1";     // what it writes
constexpr const char* kAppended = " theirs";  // what another program adds

// What the file system lacks or fails at, and what another program does.
struct Case {
  const char* label;
  std::function<void(FailingFileOps&)> file_system;
  // At the rename, with the original held open since before the rewrite
  // and its path; answers what the other program wrote.
  std::function<void(FailingFileOps&, int held, const std::string& path)> other;
  bool put_back;                    // else the new content stays
  const char* file;                 // what the file holds after
  std::optional<std::string> kept;  // what a kept file holds, named by the record
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

void Append(int fd) { ASSERT_EQ(::write(fd, kAppended, 7), 7); }
void AppendTo(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  Append(fd);
  ::close(fd);
}

// Appends through the descriptor it held open when the file is renamed over.
const auto kAfterTheRename = [](FailingFileOps& ops, int held, const std::string& path) {
  ops.At(Call::Rename, When::kAfter, path, [held] { Append(held); });
};
const auto kNoExchange = [](FailingFileOps& ops) { ops.NoExchange(); };
const auto kNoExchangeNorLinks = [](FailingFileOps& ops) {
  ops.NoExchange();
  ops.FailEvery(Call::Link, EPERM);
};
// Writes the original, then the new content it is swapped with.
const auto kBothWrittenAfterTheRename = [](FailingFileOps& ops, int held, const std::string& path) {
  ops.At(Call::Rename, When::kAfter, path, [held, path] {
    Append(held);
    AppendTo(path);
  });
};

class DisplacedOriginal : public testing::RewriteTest, public ::testing::WithParamInterface<Case> {
 protected:
  std::string Folder() const { return temp_.File("work"); }
  std::vector<std::string> Kept() const {
    std::vector<std::string> kept;
    for (const std::string& name : Names(Folder())) {
      if (name.starts_with(writers::kKeptPrefix)) kept.push_back(Folder() + "/" + name);
    }
    return kept;
  }
};

TEST_P(DisplacedOriginal, WhatAnotherProgramWroteIsInTheFileOrKept) {
  const Case& c = GetParam();
  const std::string path = Load("work/file.txt", kRead);
  MatchEvery("needle");
  const int held = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(held, 0);
  int32_t answer = 0;
  {
    FailingFileOps ops;
    ops.NoLeases();
    if (c.file_system) c.file_system(ops);
    c.other(ops, held, path);
    platform::ScopedFileOps installed(ops);
    answer = writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0);
  }
  ::close(held);
  EXPECT_EQ(answer, c.put_back ? -1 : 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), c.file));
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path + " has changed since it was read ("), std::string::npos) << log;
  EXPECT_NE(log.find(c.put_back ? "; it was left unchanged" : "; its new content was written"),
            std::string::npos)
      << log;
  const std::vector<std::string> kept = Kept();
  if (c.kept) {
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(testing::SameBytes(ReadFile(kept.front()), *c.kept));
    EXPECT_NE(log.find("kept in " + kept.front()), std::string::npos) << log;
  } else {
    EXPECT_TRUE(kept.empty());
  }
  EXPECT_FALSE(TemporaryLeft(Folder()));
  // The next run's sweep of the folder leaves a kept file alone.
  writers::ForgetSweptFolders();
  writers::SweepLeftTemporaries(Folder());
  EXPECT_EQ(Kept(), kept);
}

const std::string kReadAndAppended = std::string(kRead) + kAppended;
const std::string kWrittenAndAppended = std::string(kWritten) + kAppended;

INSTANTIATE_TEST_SUITE_P(
    FileSystems, DisplacedOriginal,
    ::testing::Values(Case{"swapped_back", {}, kAfterTheRename, true, kReadAndAppended.c_str(), {}},
                      Case{"put_back_from_a_second_link",
                           kNoExchange,
                           kAfterTheRename,
                           true,
                           kReadAndAppended.c_str(),
                           {}},
                      Case{"no_second_link_either_kept_as_a_copy", kNoExchangeNorLinks,
                           kAfterTheRename, false, kWritten, kReadAndAppended},
                      Case{"swap_back_fails_kept_under_its_own_name",
                           [](FailingFileOps& ops) { ops.FailNth(Call::Rename, 2, EIO); },
                           kAfterTheRename, false, kWritten, kReadAndAppended},
                      Case{"written_before_the_rename_at_the_same_size_with_its_time_set_back",
                           {},
                           [](FailingFileOps& ops, int, const std::string& path) {
                             // Neither its size nor its modification time tell.
                             ops.At(Call::Rename, When::kBefore, path, [path] {
                               testing::ChangeBehindTheRun(path, testing::Change::kTimeSetBack);
                             });
                           },
                           true,
                           testing::kTheirs,
                           {}},
                      Case{"its_new_content_written_too_before_the_swap_back",
                           {},
                           kBothWrittenAfterTheRename,
                           true,
                           kReadAndAppended.c_str(),
                           kWrittenAndAppended},
                      Case{"its_new_content_written_too_before_the_put_back", kNoExchange,
                           kBothWrittenAfterTheRename, false, kWrittenAndAppended.c_str(),
                           kReadAndAppended}),
    [](const auto& info) { return std::string(info.param.label); });

// A file that nobody else writes is replaced as ever, wherever the file
// system lacks a way to keep its original at hand, and nothing is left.
TEST_F(DisplacedOriginal, AnUnchangedFileIsReplacedOnEveryFileSystem) {
  const std::function<void(FailingFileOps&)> file_systems[] = {[](FailingFileOps&) {}, kNoExchange,
                                                               kNoExchangeNorLinks};
  for (const auto& file_system : file_systems) {
    const std::string path = Load("work/file.txt", kRead);
    MatchEvery("needle");
    FailingFileOps ops;
    file_system(ops);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0), 1);
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), kWritten));
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{"file.txt"});
  }
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// A file made again where none stood (as Undo makes a deleted original)
// never replaces one another program made there after the last check.
TEST_F(DisplacedOriginal, AFileMadeWhereNoneStoodTakesNoOtherFilesPlace) {
  const std::string path = temp_.File("work/made.txt");
  fs::create_directories(Folder());
  writers::SafeWriteRequest request;
  request.path = path;
  request.routine = "test";
  request.create_missing = true;
  FailingFileOps ops;
  ops.At(Call::Rename, When::kBefore, path, [&] { testing::WriteInPlace(path, testing::kTheirs); });
  platform::ScopedFileOps installed(ops);
  const writers::WriteResult result =
      writers::SafeRewrite(request, [](writers::OutputSink& sink) { return sink.Put(kWritten); });
  EXPECT_EQ(result.outcome, writers::WriteOutcome::Failed);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), testing::kTheirs));
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read (another file has taken" +
                                " its place); it was left unchanged"),
            std::string::npos)
      << ErrorLogText();
  EXPECT_FALSE(TemporaryLeft(Folder()));
}

// Killed once the new content is swapped in, before the displaced original
// is removed: the file is whole-new, and the original, left under a
// temporary's name, goes with the next sweep of the folder.
TEST_F(DisplacedOriginal, AKillAfterTheSwapLeavesTheFileWholeNew) {
  const std::string path = Load("work/file.txt", kRead);
  MatchEvery("needle");
  ASSERT_TRUE(testing::KilledPartWay(
      Call::Unlink, 1, [&] { writers::WriteReplaced(find(), Target(path.c_str()), "pin", 0, 0); }));
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), kWritten));
  ASSERT_TRUE(TemporaryLeft(Folder()));
  writers::ForgetSweptFolders();
  writers::SweepLeftTemporaries(Folder());
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{"file.txt"});
}

}  // namespace
}  // namespace tenvik
