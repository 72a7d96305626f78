// Asking a file system that may not answer: one that answers is told as
// such; one that does not (a bindfs mount whose daemon is stopped) within
// the deadline, and, asked again before its late answer came, at once and
// without another thread; once it answers again, it is asked afresh. Where
// no thread can be started, it is not asked at all.
#include "platform/silent_mounts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/thread_start.h"
#include "support/stoppable_mount.h"
#include "support/temp_dir.h"

namespace tenvik::platform {
namespace {

using namespace std::chrono_literals;
using testing::StoppableMount;
using testing::TempDir;

constexpr auto kDeadline = 1000ms;
constexpr auto kGenerous = 10s;  // the deadline, and a loaded machine's delays

class AskingAShare : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!share_.mounted()) GTEST_SKIP() << share_.why_not();
    const std::string point = std::filesystem::canonical(temp_.File("share")).string();
    mount_ = table_.MountAt(point);
    ASSERT_NE(mount_, nullptr) << point;
    ASSERT_FALSE(mount_->answers_like_a_disk);
  }
  MountAnswer Ask() const { return AskMounts({mount_}, kDeadline).front(); }

  TempDir temp_;
  StoppableMount share_{temp_.File("backing"), temp_.File("share")};
  MountTable table_ = MountTable::Current();
  const Mount* mount_ = nullptr;
};

TEST_F(AskingAShare, ThatAnswersIsToldAsAnswered) { EXPECT_EQ(Ask(), MountAnswer::kAnswered); }

TEST_F(AskingAShare, ThatIsStoppedIsSilentAndAskedAgainOnlyOnceItAnswered) {
  share_.Stop();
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
  MountAnswer answer = MountAnswer::kSilent;
  for (auto until = std::chrono::steady_clock::now() + kGenerous;
       answer != MountAnswer::kAnswered && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(50ms)) {
    answer = Ask();
  }
  EXPECT_EQ(answer, MountAnswer::kAnswered);
}

TEST_F(AskingAShare, WithoutAThreadIsNotAsked) {
  share_.Stop();
  const RefusedThreadStarts none(1);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(), MountAnswer::kNotAsked);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kGenerous);
}

}  // namespace
}  // namespace tenvik::platform
