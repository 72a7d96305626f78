// A host that forks while a replace run holds a lease: the child shares the
// leased descriptor's open file, which a close in the run does not end. So
// every lease is given up before its descriptor closes: once the call has
// returned no lease of the run's is left, whatever the child holds, and
// another program's open of the file goes ahead at once. (Left, the host's
// own next read of the file waited the system's break time, 45 s, and its
// next replace of it was refused.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/worker_threads_env.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

constexpr int kFiles = 3;
constexpr int kInPlace = 2;  // a second hard link: rewritten in place under a write lease

std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }

using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

struct Moment {
  std::string label;
  Call call;
  When when;
  int file;
  int threads;
  friend void PrintTo(const Moment& moment, std::ostream* os) { *os << moment.label; }
};

std::vector<Moment> Moments() {
  const struct {
    const char* label;
    Call call;
    When when;
    int file;
  } moments[] = {
      {"read_lease_taken", Call::SetLease, When::kAfter, 0},
      {"rename_under_the_read_lease", Call::Rename, When::kBefore, 0},
      {"write_lease_taken", Call::SetLease, When::kAfter, kInPlace},
      {"write_under_the_write_lease", Call::Write, When::kAfter, kInPlace},
      {"flush_under_the_write_lease", Call::Fsync, When::kBefore, kInPlace},
  };
  std::vector<Moment> rows;
  for (const auto& m : moments) {
    for (const int threads : {0, 3}) {
      rows.push_back({std::string(m.label) + "_" + std::to_string(threads) + "_threads", m.call,
                      m.when, m.file, threads});
    }
  }
  return rows;
}

// A file by its device and inode.
using FileId = std::pair<dev_t, ino_t>;

// A file's identity, held for as long as the test looks at leases: the
// O_PATH descriptor keeps the inode from being freed (a file the run renamed
// away would otherwise leave its number to another test's new file, whose
// lease would look like one of ours), and counts as no open for a lease.
class HeldId {
 public:
  explicit HeldId(const std::string& path) : fd_(::open(path.c_str(), O_PATH | O_CLOEXEC)) {
    struct stat status {};
    if (fd_ >= 0 && ::fstat(fd_, &status) == 0) id_ = {status.st_dev, status.st_ino};
  }
  HeldId(const HeldId&) = delete;
  HeldId& operator=(const HeldId&) = delete;
  ~HeldId() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileId id() const { return id_; }

 private:
  int fd_;
  FileId id_{};
};

// The files that /proc/locks shows a lease on ("<major>:<minor>:<inode>",
// the numbers of the device in hexadecimal).
std::set<FileId> Leased() {
  std::set<FileId> leased;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" LEASE ") == std::string::npos) continue;
    std::istringstream fields(line);
    for (std::string field; fields >> field;) {
      unsigned major = 0;
      unsigned minor = 0;
      unsigned long long inode = 0;
      if (std::sscanf(field.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3) {
        leased.insert({makedev(major, minor), static_cast<ino_t>(inode)});
      }
    }
  }
  return leased;
}

class ForkedWhileLeased : public DriverTest, public ::testing::WithParamInterface<Moment> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    for (int i = 0; i < kFiles; ++i) AddFile(Name(i), "file " + std::to_string(i) + " needle\n");
    std::filesystem::create_hard_link(temp_.File(Name(kInPlace)), temp_.File("second_name"));
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
};

TEST_P(ForkedWhileLeased, LeavesNoLeaseOnceTheCallReturns) {
  const Moment moment = GetParam();
  std::vector<std::unique_ptr<HeldId>> held;
  for (int i = 0; i < kFiles; ++i) held.push_back(std::make_unique<HeldId>(temp_.File(Name(i))));
  // The child holds every descriptor the run had at that moment until the
  // test closes its end of this pipe.
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  pid_t child = -1;
  FailingFileOps ops;
  ops.At(moment.call, moment.when, temp_.File(Name(moment.file)), [&] {
    child = ::fork();
    if (child == 0) {
      char end;
      ::close(hold[1]);
      (void)!::read(hold[0], &end, 1);
      ::_exit(0);
    }
  });
  int32_t answer = 0;
  {
    const WorkerThreads workers(moment.threads);
    const writers::ScopedFlushThreads flushes(moment.threads);
    const platform::ScopedFileOps installed(ops);
    answer = api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  ASSERT_GT(child, 0) << "the moment never came";
  EXPECT_GT(answer, 0);
  for (int i = 0; i < kFiles; ++i) held.push_back(std::make_unique<HeldId>(temp_.File(Name(i))));
  std::set<FileId> files;
  for (const auto& file : held) files.insert(file->id());
  for (const FileId& leased : Leased()) {
    EXPECT_EQ(files.count(leased), 0u) << "a lease is left on inode " << leased.second;
  }
  // Another program opens the file rewritten in place at once.
  const int fd = ::open(temp_.File(Name(kInPlace)).c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << std::strerror(errno);
  if (fd >= 0) ::close(fd);
  ::close(hold[1]);
  ::close(hold[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

INSTANTIATE_TEST_SUITE_P(Moments, ForkedWhileLeased, ::testing::ValuesIn(Moments()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
