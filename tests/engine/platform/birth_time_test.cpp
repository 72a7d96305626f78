// The creation time the file lists show: the file system's birth time where
// it keeps one, else the modification time. A birth time of 0 means the
// file system does not know it (many files of a system's own tree): it used
// to show as 01/01/1970 00:00:00.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::TempDir;

// The system's status, with the birth time the row's file system answers.
class BirthTimeOps : public platform::FileOps {
 public:
  BirthTimeOps(bool reported, statx_timestamp birth) : reported_(reported), birth_(birth) {}
  int Statx(int dirfd, const char* path, int flags, unsigned int mask,
            struct statx* out) override {
    const int result = FileOps::Statx(dirfd, path, flags, mask, out);
    if (result == 0) {
      out->stx_mask = reported_ ? (out->stx_mask | STATX_BTIME) : (out->stx_mask & ~STATX_BTIME);
      out->stx_btime = birth_;
    }
    return result;
  }

 private:
  bool reported_;
  statx_timestamp birth_;
};

struct BirthCase {
  const char* name;
  bool reported;
  statx_timestamp birth;
  bool shows_birth;  // else the modification time
};
void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.name; }

class CreationTime : public ::testing::TestWithParam<BirthCase> {};

TEST_P(CreationTime, IsTheBirthTimeWhereTheFileSystemKnowsIt) {
  const BirthCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.Write("a.txt", "x");
  BirthTimeOps ops(c.reported, c.birth);
  const platform::ScopedFileOps scope(ops);

  platform::FileStatus listed, plain;
  ASSERT_TRUE(platform::StatListed(file.c_str(), "a.txt", listed));
  ASSERT_TRUE(platform::StatPath(file, plain));
  const uint64_t expected = c.shows_birth
                                ? platform::TicksFromUnix(c.birth.tv_sec, c.birth.tv_nsec)
                                : listed.write_time;
  EXPECT_EQ(listed.creation_time, expected);
  EXPECT_EQ(plain.creation_time, expected);
  EXPECT_NE(platform::UnixSecondsFromTicks(listed.creation_time), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationTime,
    ::testing::Values(BirthCase{"Kept", true, {1600000000, 250, 0}, true},
                      BirthCase{"KeptAsZero", true, {0, 0, 0}, false},
                      BirthCase{"NotKept", false, {0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenvik
