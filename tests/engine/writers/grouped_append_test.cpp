// Lines appended by several threads and flushed in groups: one flush of the
// file and its folder serves every line appended before it, the lines keep
// their order, and a line whose write or flush failed is cut off with every
// line after it, leaving the file as it was after the last good flush.
#include "writers/grouped_append.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace tenvik::testing {
namespace {

using writers::GroupedAppend;

int Count(const std::vector<std::string>& journal, const std::string& entry) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

TEST(GroupedAppend, OneFlushServesEveryLineAppendedBeforeIt) {
  TempDir dir;
  const std::string file = dir.Write("list.txt", "kept\r\n");
  FailingFileOps ops;
  {
    platform::ScopedFileOps installed(ops);
    GroupedAppend lines;
    uint64_t tickets[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(lines.Append(file, "line " + std::to_string(i) + "\r\n", tickets[i]));
    }
    EXPECT_TRUE(lines.Flush(tickets[2]));
    EXPECT_TRUE(lines.Flush(tickets[0]));
    EXPECT_TRUE(lines.Flush(tickets[1]));
  }
  EXPECT_TRUE(SameBytes(ReadFile(file), "kept\r\nline 0\r\nline 1\r\nline 2\r\n"));
  EXPECT_EQ(ops.journal(), (std::vector<std::string>{"fsync " + file,
                                                      "fsync " + dir.path().string()}));
}

// The first flush of the file waits until every thread has appended its
// line: those lines then share the one flush after it.
class FirstFlushWaits : public FailingFileOps {
 public:
  FirstFlushWaits(std::string file, int lines) : file_(std::move(file)), lines_(lines) {}
  int Fsync(int fd) override {
    if (!waited_.exchange(true)) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (Calls(Call::Write) < lines_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return FailingFileOps::Fsync(fd);
  }

 private:
  std::string file_;
  int lines_;
  std::atomic<bool> waited_{false};
};

TEST(GroupedAppend, LinesOfManyThreadsShareFlushesAndEachIsDurableWhenItsFlushAnswers) {
  constexpr int kThreads = 8;
  TempDir dir;
  const std::string file = dir.File("list.txt");
  FirstFlushWaits ops(file, kThreads);
  {
    platform::ScopedFileOps installed(ops);
    GroupedAppend lines;
    std::vector<std::thread> threads;
    std::atomic<int> flushed{0};
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        uint64_t ticket = 0;
        ASSERT_TRUE(lines.Append(file, "thread " + std::to_string(t) + "\r\n", ticket));
        EXPECT_TRUE(lines.Flush(ticket));
        ++flushed;
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(flushed, kThreads);
  }
  const std::string content = ReadFile(file);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_NE(content.find("thread " + std::to_string(t) + "\r\n"), std::string::npos) << t;
  }
  EXPECT_EQ(content.size(), kThreads * std::string("thread 0\r\n").size());
  // The first line's flush, then one for the seven appended while it ran.
  EXPECT_EQ(Count(ops.journal(), "fsync " + file), 2);
}

struct FailureCase {
  const char* name;
  void (*arm)(FailingFileOps& ops, const std::string& file, const std::string& folder);
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// A list that already holds one line, with a first line appended through
// file operations a test can make fail.
class AppendedOnce {
 protected:
  TempDir dir;
  const std::string file = dir.Write("list.txt", "kept\r\n");
  FailingFileOps ops;
  platform::ScopedFileOps installed{ops};
  GroupedAppend lines;
  uint64_t first = 0;
  bool appended = lines.Append(file, "first\r\n", first);
};

class GroupedAppendFailure : public AppendedOnce, public ::testing::TestWithParam<FailureCase> {};

TEST_P(GroupedAppendFailure, CutsTheGroupAndEveryLineAfterItAndTheNextLinesGoOn) {
  ASSERT_TRUE(appended);
  ASSERT_TRUE(lines.Flush(first));
  GetParam().arm(ops, file, dir.path().string());
  uint64_t second = 0;
  uint64_t third = 0;
  ASSERT_TRUE(lines.Append(file, "second\r\n", second));
  ASSERT_TRUE(lines.Append(file, "third\r\n", third));
  errno = 0;
  EXPECT_FALSE(lines.Flush(second));
  EXPECT_EQ(errno, EIO);
  EXPECT_FALSE(lines.Flush(third));
  EXPECT_TRUE(SameBytes(ReadFile(file), "kept\r\nfirst\r\n"));
  uint64_t fourth = 0;
  ASSERT_TRUE(lines.Append(file, "fourth\r\n", fourth));
  EXPECT_TRUE(lines.Flush(fourth));
  EXPECT_TRUE(SameBytes(ReadFile(file), "kept\r\nfirst\r\nfourth\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Flushes, GroupedAppendFailure,
    ::testing::Values(
        FailureCase{"FileFlush",
                    [](FailingFileOps& ops, const std::string& file, const std::string&) {
                      ops.FailFsyncOf(file, EIO);
                    }},
        FailureCase{"FolderFlush",
                    [](FailingFileOps& ops, const std::string&, const std::string& folder) {
                      ops.FailFsyncOf(folder, EIO);
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

class GroupedAppendAfterOneLine : public AppendedOnce, public ::testing::Test {};

TEST_F(GroupedAppendAfterOneLine, AWriteThatStopsHalfWayIsCutOffAndFailsOnlyItsOwnLine) {
  ASSERT_TRUE(appended);
  // Half the line is written, then the disk is full.
  const int writes = ops.Calls(FailingFileOps::Call::Write);
  ops.ShortenNthWrite(writes + 1);
  ops.FailNth(FailingFileOps::Call::Write, writes + 2, ENOSPC);
  uint64_t refused = 0;
  errno = 0;
  EXPECT_FALSE(lines.Append(file, "refused\r\n", refused));
  EXPECT_EQ(errno, ENOSPC);
  uint64_t third = 0;
  ASSERT_TRUE(lines.Append(file, "third\r\n", third));
  EXPECT_TRUE(lines.Flush(first));
  EXPECT_TRUE(lines.Flush(third));
  EXPECT_TRUE(SameBytes(ReadFile(file), "kept\r\nfirst\r\nthird\r\n"));
}

}  // namespace
}  // namespace tenvik::testing
