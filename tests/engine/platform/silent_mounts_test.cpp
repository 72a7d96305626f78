// Asking a file system that may not answer: one that answers is told as
// such; one that does not (a FUSE daemon stopped, or the server behind one) within
// the deadline, and, asked again before its late answer came, at once and
// without another thread; once it answers again, it is asked afresh. Where
// no thread can be started, it is not asked at all. A child forked while
// its parent counted a share silent asks it afresh.
#include "platform/silent_mounts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/thread_start.h"
#include "support/process_tree.h"
#include "support/stoppable_mount.h"
#include "support/temp_dir.h"

namespace tenvik::platform {
namespace {

using namespace std::chrono_literals;
using testing::StoppableMount;
using testing::StoppedShare;
using testing::TempDir;

constexpr auto kDeadline = 1000ms;
constexpr auto kGenerous = 10s;  // the deadline, and a loaded machine's delays

struct ShareRow {
  const char* label;
  StoppedShare share;
  friend void PrintTo(const ShareRow& row, std::ostream* os) { *os << row.label; }
};

class AskingAShare : public ::testing::TestWithParam<ShareRow> {
 protected:
  void SetUp() override {
    if (!share_.mounted()) {
      if (share_.missing_here()) GTEST_SKIP() << share_.why_not();
      FAIL() << share_.why_not();
    }
    const std::string point = std::filesystem::canonical(temp_.File("share")).string();
    mount_ = table_.MountAt(point);
    ASSERT_NE(mount_, nullptr) << point;
    ASSERT_FALSE(mount_->answers_like_a_disk);
  }
  MountAnswer Ask() const { return AskMounts({mount_}, kDeadline).front(); }
  // Asks until it answers, for a generous while.
  MountAnswer AskUntilAnswered() const {
    MountAnswer answer = MountAnswer::kSilent;
    for (auto until = std::chrono::steady_clock::now() + kGenerous;
         answer != MountAnswer::kAnswered && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
      answer = Ask();
    }
    return answer;
  }

  TempDir temp_;
  StoppableMount share_{GetParam().share, temp_.File("work"), temp_.File("share")};
  MountTable table_ = MountTable::Current();
  const Mount* mount_ = nullptr;
};

TEST_P(AskingAShare, ThatAnswersIsToldAsAnswered) { EXPECT_EQ(Ask(), MountAnswer::kAnswered); }

TEST_P(AskingAShare, ThatIsStoppedIsSilentAndAskedAgainOnlyOnceItAnswered) {
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(), MountAnswer::kSilent);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kGenerous);
  {
    const RefusedThreadStarts counted(INT_MAX);  // refuses none, counts them
    EXPECT_EQ(Ask(), MountAnswer::kSilent);
    EXPECT_EQ(counted.asked(), 0);
  }
  share_.Resume();
  // Its late answer comes; then it is asked afresh, and answers.
  EXPECT_EQ(AskUntilAnswered(), MountAnswer::kAnswered);
}

// The thread the parent left waiting is not the child's: no late answer of
// its ever reaches the child, which asks the share itself once it answers.
TEST_P(AskingAShare, ThatWasSilentAtAForkIsAskedAfreshByTheChild) {
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  ASSERT_EQ(Ask(), MountAnswer::kSilent);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(AskUntilAnswered() == MountAnswer::kAnswered ? 0 : 1);
  share_.Resume();
  const int end = testing::EndWithin(child, 3 * kGenerous / 1s);
  EXPECT_TRUE(end >= 0 && WIFEXITED(end) && WEXITSTATUS(end) == 0)
      << "the child (exit 1: the share still counted silent; " << testing::kHung << ": hung): "
      << end;
}

TEST_P(AskingAShare, WithoutAThreadIsNotAsked) {
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  const RefusedThreadStarts none(1);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(), MountAnswer::kNotAsked);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kGenerous);
}

// Each kind of share this machine can mount: a daemon that stops, and a
// server that stops behind its daemon (which has taken the question).
const ShareRow kShares[] = {
    {"bindfs_daemon_stopped", StoppedShare::kBindfs},
    {"sshfs_server_stopped", StoppedShare::kSshfsServer},
    {"fusefat_daemon_stopped", StoppedShare::kFusefat},
};
INSTANTIATE_TEST_SUITE_P(Kinds, AskingAShare, ::testing::ValuesIn(kShares),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace tenvik::platform
