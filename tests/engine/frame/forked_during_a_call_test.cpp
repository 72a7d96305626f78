// A host that forks while a call runs (from a callback, or from another of
// its threads): the child finds that call running in its memory, and every
// lock of the engine as the fork left it, perhaps held by a thread the
// child does not have. Its calls are refused, each at once, without
// waiting for any such lock. (One waited for ever: the error log's lock,
// held at the fork by another thread writing the record of its own refused
// call.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/process_tree.h"

namespace tenvik::testing {
namespace {

// A child gets this long to answer a call (it takes microseconds).
constexpr int kAnswerSeconds = 20;

class ForkedDuringACall : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    AddFile("a.txt", "a needle");
    SetFind("needle");
  }

  // Forks; the child calls GetFilename and ends: 0 where it was refused.
  static pid_t ChildCalling() {
    return Fork([] {
      char name[64];
      ::_exit(api::GetFilename(TV_SCAN_LIST, 0, name, sizeof name) == -1 ? 0 : 1);
    });
  }
};

// True once thread `tid` of this process waits in an openat.
bool WaitsInOpen(pid_t tid) {
  std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return syscall >> number && number == SYS_openat;
}

TEST_F(ForkedDuringACall, ItsCallIsRefusedAtOnceWhileAnotherThreadHeldTheErrorLog) {
  // A record written to a pipe nobody reads waits in its open, the log's
  // lock held, until the test reads it.
  const std::string fifo = temp_.File("errors.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(api::SetErrorFile(fifo.c_str()), 1);
  const std::string found = RunProcessTree([&] {
    bool forked = false;
    host().inside_callback = [&] {
      if (std::exchange(forked, true)) return;
      std::atomic<pid_t> refused_tid{0};
      std::thread refused([&] {
        refused_tid = ::gettid();
        if (api::GetCount(TV_SCAN_LIST, -1) != -1) Note("the other thread", "was let in");
      });
      while (refused_tid == 0 || !WaitsInOpen(refused_tid)) ::usleep(1000);
      AwaitEndWithin(ChildCalling(), "the child forked meanwhile", kAnswerSeconds);
      // The other thread's record goes through once the pipe is read.
      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      refused.join();
      std::string record;
      char buffer[512];
      for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) record.append(buffer, n);
      ::close(reader);
      if (record.find("GetCount was called while FindBlock was running; it was refused") ==
          std::string::npos) {
        Note("the other thread", "left the record \"" + record + "\"");
      }
    };
    if (api::FindBlock(1, 0, 0, "", 0, 0) != 1) Note("the host", "its run failed");
    if (!forked) Note("the host", "no callback came");
  });
  ASSERT_EQ(api::SetErrorFile(error_file_.c_str()), 1);
  EXPECT_EQ(found, "");
}

TEST_F(ForkedDuringACall, ItsCallIsRefusedWithARecordSayingSo) {
  const std::string found = RunProcessTree([&] {
    bool forked = false;
    host().inside_callback = [&] {
      if (!std::exchange(forked, true)) {
        AwaitEndWithin(ChildCalling(), "the child forked meanwhile", kAnswerSeconds);
      }
    };
    if (api::FindBlock(1, 0, 0, "", 0, 0) != 1) Note("the host", "its run failed");
  });
  EXPECT_EQ(found, "");
  EXPECT_NE(ErrorLogText().find("  message  : GetFilename was called in a process forked while "
                                "FindBlock was running; it was refused\r\n"),
            std::string::npos)
      << ErrorLogText();
}

}  // namespace
}  // namespace tenvik::testing
