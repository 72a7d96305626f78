// Leases as this system grants them, on the real file system (tests run as
// root, which may lease any file): what keeps another program out, what
// keeps a lease from being had, and where none is taken. What a break
// does to the host's signals: drivers/lease_break_host_test.
#include "platform/file_lease.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "support/failing_file_ops.h"
#include "support/fuse_mount.h"
#include "support/other_program.h"
#include "support/temp_dir.h"

namespace tenvik::platform {
namespace {

using testing::OtherProgram;
using Kind = FileLease::Kind;
using Taken = FileLease::Taken;

// The device of the file `fd` is open on.
uint64_t Device(int fd) {
  platform::FileStatus status;
  platform::StatOpenFile(fd, status);
  return status.id.device;
}

class FileLeaseTest : public ::testing::Test {
 protected:
  std::string Path() const { return temp_.File("file.txt"); }
  int OpenIt(int flags) const { return ::open(Path().c_str(), flags); }
  // Another program that appends to the file when told.
  OtherProgram Appender() const {
    const std::string path = Path();
    return OtherProgram(nullptr, [path] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      const bool wrote = fd >= 0 && ::write(fd, " theirs", 7) == 7;
      return ::close(fd) == 0 && wrote;
    });
  }
  testing::TempDir temp_;
  std::string written_ = temp_.Write("file.txt", "ours");
};

struct Refusal {
  const char* label;
  Kind kind;
  int other_open;  // how another descriptor holds the file open
  int lease_open;  // how the descriptor leased is opened
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

class LeaseRefused : public FileLeaseTest, public ::testing::WithParamInterface<Refusal> {};

// Open elsewhere means any descriptor but the leased one, this process's
// own included: the writer must close its own first.
TEST_P(LeaseRefused, WhileAnotherDescriptorStandsInTheWay) {
  const Refusal& r = GetParam();
  const int other = OpenIt(r.other_open);
  const int leased = OpenIt(r.lease_open);
  ASSERT_GE(other, 0);
  ASSERT_GE(leased, 0);
  FileLease lease;
  EXPECT_EQ(lease.Take(leased, r.kind, Device(leased)), Taken::kOpenElsewhere);
  EXPECT_FALSE(lease.held());
  ::close(other);
  EXPECT_EQ(lease.Take(leased, r.kind, Device(leased)), Taken::kHeld);
  EXPECT_TRUE(lease.Unbroken());
  lease.Release();
  ::close(leased);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeaseRefused,
    ::testing::Values(Refusal{"read_lease_while_open_for_writing", Kind::kRead, O_WRONLY, O_RDONLY},
                      Refusal{"write_lease_while_open_for_reading", Kind::kWrite, O_RDONLY, O_RDWR},
                      Refusal{"write_lease_while_open_for_writing", Kind::kWrite, O_WRONLY,
                              O_WRONLY}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileLeaseTest, AReadLeaseNeedsADescriptorThatOnlyReads) {
  const int fd = OpenIt(O_RDWR);
  FileLease lease;
  EXPECT_NE(lease.Take(fd, Kind::kRead, Device(fd)), Taken::kHeld);
  ::close(fd);
}

struct Waiting {
  const char* label;
  Kind kind;
  int lease_open;
};
void PrintTo(const Waiting& w, std::ostream* os) { *os << w.label; }

class LeaseHeld : public FileLeaseTest, public ::testing::WithParamInterface<Waiting> {};

// Another program that opens the file to write waits until the lease is
// given up; meanwhile the lease reads as broken, yet keeps it out; and
// what it writes comes after whatever the holder wrote.
TEST_P(LeaseHeld, AnotherProgramsWriteWaitsForItsRelease) {
  const Waiting& w = GetParam();
  OtherProgram other = Appender();
  const int fd = OpenIt(w.lease_open);
  FileLease lease;
  ASSERT_EQ(lease.Take(fd, w.kind, Device(fd)), Taken::kHeld);
  other.Act();
  EXPECT_TRUE(other.waited());
  EXPECT_FALSE(lease.Unbroken());
  EXPECT_TRUE(lease.KeptOthersOut());
  // Through the leased descriptor: an open of its own would wait too.
  char held[16] = {};
  EXPECT_EQ(::pread(fd, held, sizeof held, 0), 4);
  EXPECT_STREQ(held, "ours");
  if (w.kind == Kind::kWrite) {
    ASSERT_EQ(::pwrite(fd, "OURS", 4, 0), 4);
  }
  lease.Release();
  EXPECT_TRUE(other.Finish());
  EXPECT_EQ(testing::ReadFile(Path()), w.kind == Kind::kWrite ? "OURS theirs" : "ours theirs");
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Table, LeaseHeld,
                         ::testing::Values(Waiting{"read_lease", Kind::kRead, O_RDONLY},
                                           Waiting{"write_lease", Kind::kWrite, O_RDWR}),
                         [](const auto& info) { return std::string(info.param.label); });

// On a file system where a writer need not pass through this system (a
// FUSE mount, a network file system, one unknown), a lease would keep out
// only some writers: none is taken, though the system would grant one.
TEST_F(FileLeaseTest, NoneIsTakenWhereItWouldNotHoldEveryWriter) {
  constexpr long kNfs = 0x6969;
  for (const long magic : {testing::kFuseMagic, kNfs, 0x12345678L}) {
    testing::FailingFileOps ops;
    ops.FileSystemIs(magic);
    platform::ScopedFileOps installed(ops);
    const int fd = OpenIt(O_RDONLY);
    FileLease lease;
    EXPECT_EQ(lease.Take(fd, Kind::kRead, Device(fd)), Taken::kNotHere) << std::hex << magic;
    EXPECT_FALSE(lease.held());
    ::close(fd);
  }
}

// A break time of 0 lets another program in the moment it asks: a write
// lease would keep no one out even for the moment between its check and
// a write, so none is taken (a read lease, proved after the rename it
// covers, still is). A write lease keeps the break time it was taken with.
TEST_F(FileLeaseTest, NoWriteLeaseWhereTheBreakTimeIsZero) {
  struct Case {
    int seconds;
    Kind kind;
    int open;
    Taken taken;
  };
  for (const Case c : {Case{0, Kind::kWrite, O_RDWR, Taken::kNotHere},
                       Case{0, Kind::kRead, O_RDONLY, Taken::kHeld},
                       Case{7, Kind::kWrite, O_RDWR, Taken::kHeld}}) {
    testing::FailingFileOps ops;
    ops.LeaseBreakTimeIs(c.seconds);
    platform::ScopedFileOps installed(ops);
    const int fd = OpenIt(c.open);
    FileLease lease;
    EXPECT_EQ(lease.Take(fd, c.kind, Device(fd)), c.taken) << c.seconds;
    if (c.kind == Kind::kWrite && lease.held()) {
      EXPECT_EQ(lease.break_time(), std::chrono::seconds(c.seconds));
    }
    lease.Release();
    ::close(fd);
  }
}

}  // namespace
}  // namespace tenvik::platform
