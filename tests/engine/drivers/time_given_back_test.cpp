// A file rewritten in place without a lease (it has a second hard link)
// whose write stops and whose earlier content is put back: by the replace
// itself and by Undo (a write fails part-way), and by the next run (a run
// killed part-way). Another program writes into the file once the last
// bytes were put back, right before the put-back's end. The file is then
// not told put back, and its earlier modification time is not given back:
// the other program's write keeps a time of its own, which a backup or a
// sync by size and time sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/in_place_rewrites.h"
#include "support/other_program.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr off_t kWrittenTo = 10;
constexpr time_t kLongAgo = 1'000'000'000;  // 2001

enum class PutBack { kReplace, kUndo, kNextRun };

struct Row {
  std::string label;
  PutBack put_back;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

void SetTimeLongAgo(const std::string& path) {
  const struct timespec times[2] = {{kLongAgo, 0}, {kLongAgo, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

time_t ModifiedAt(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mtim.tv_sec : -1;
}

class TimeGivenBack : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    path_ = AddFile("data/file.txt", earlier_);
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    SetFind("short");
  }
  static int32_t Replace() {
    return api::ReplaceBlock("a longer word", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  bool SetUndoFile() const {
    return api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()) == 1;
  }

  const std::string earlier_ = Lines("short");
  const std::string fresh_ = Lines("a longer word");
  std::string path_;
};

TEST_P(TimeGivenBack, OnlyOnceThePutBackIsProved) {
  const Row& row = GetParam();
  // What the put-back writes back, and over what.
  std::string before = earlier_;
  std::string after = fresh_;
  if (row.put_back == PutBack::kUndo) {
    ASSERT_TRUE(SetUndoFile());
    ASSERT_EQ(Replace(), kLines);
    std::swap(before, after);
  } else if (row.put_back == PutBack::kNextRun) {
    // Killed once its first block was written.
    const std::string copy = LeaveStoppedRewrite(temp_.File("undo"), path_, before, after,
                                                 after.substr(0, 1 << 16) + before.substr(1 << 16));
    SetTimeLongAgo(copy);
  } else {
    ASSERT_TRUE(SetUndoFile());
    SetTimeLongAgo(path_);
  }
  const std::string path = path_;
  OtherProgram other(nullptr, [path] { return WriteAt(path, kWrittenAt, kWrittenTo); });
  int32_t answer = 0;
  {
    FailingFileOps ops;
    ops.NoLeases();
    if (row.put_back == PutBack::kNextRun) {
      // Right after the one write that puts the first block back.
      ops.At(Call::Write, When::kAfter, path_, [&] { other.Act(); });
    } else {
      // The write fails at its second block; once the first is put back,
      // the put-back flushes the file.
      ops.FailNth(Call::Write, 2, EIO, path_);
      ops.At(Call::Fsync, When::kBefore, path_, [&] { other.Act(); });
    }
    platform::ScopedFileOps installed(ops);
    switch (row.put_back) {
      case PutBack::kReplace: answer = Replace(); break;
      case PutBack::kUndo: answer = UndoEverything(); break;
      case PutBack::kNextRun: answer = SetUndoFile() ? 1 : 0; break;
    }
  }
  ASSERT_TRUE(other.told()) << "the moment never came";
  ASSERT_TRUE(other.Finish());
  if (row.put_back == PutBack::kNextRun) {
    ASSERT_EQ(answer, 1);
  }

  std::string theirs = before;
  theirs.replace(kWrittenTo, 8, kWrittenAt);
  EXPECT_TRUE(SameBytes(ReadFile(path_), theirs)) << "what the other program wrote is lost";
  const std::string log = ErrorLogText();
  EXPECT_EQ(log.find("its content was put back"), std::string::npos) << log;
  EXPECT_EQ(log.find("stopped; its earlier content was put back"), std::string::npos) << log;
  EXPECT_NE(log.find("it holds other bytes than were put back"), std::string::npos) << log;
  EXPECT_TRUE(BothContentsKept(log, before, after));
  // Undo's earlier time is its own run's: too close to the other
  // program's write to tell apart.
  if (row.put_back != PutBack::kUndo) {
    EXPECT_NE(ModifiedAt(path_), kLongAgo)
        << "the other program's write carries the time of the content it replaced";
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TimeGivenBack,
                         ::testing::Values(Row{"replace", PutBack::kReplace},
                                           Row{"undo", PutBack::kUndo},
                                           Row{"next_run", PutBack::kNextRun}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
