#include "support/other_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tenvik::testing {

namespace {

// Past any cache: a FUSE mount's own times can be a moment off the file system's.
struct statx Stat(const std::string& path) {
  struct statx sx {};
  EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC,
                    STATX_ATIME | STATX_MTIME | STATX_CTIME, &sx),
            0);
  return sx;
}

bool SameTime(const statx_timestamp& a, const statx_timestamp& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Both times given: bindfs sets no time at all where one is left out (UTIME_OMIT).
void SetTimes(const std::string& path, const struct statx& to) {
  const timespec times[2] = {{to.stx_atime.tv_sec, static_cast<long>(to.stx_atime.tv_nsec)},
                             {to.stx_mtime.tv_sec, static_cast<long>(to.stx_mtime.tv_nsec)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

void WriteInPlace(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

void ChangeBehindTheRun(const std::string& path, Change change, std::string_view theirs) {
  const struct statx before = Stat(path);
  // File times come from a clock that ticks in steps of milliseconds: a
  // write may have to wait for it to move on before the times show it.
  auto until = [](auto shown) {
    while (!shown()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  switch (change) {
    case Change::kWrittenInPlace:
      until([&] {
        WriteInPlace(path, theirs);
        return !SameTime(Stat(path).stx_mtime, before.stx_mtime);
      });
      break;
    case Change::kReplacedByRename:
      WriteInPlace(path + ".new", theirs);
      std::filesystem::rename(path + ".new", path);
      break;
    case Change::kTimeSetBack:
      // Only the change time tells.
      until([&] {
        WriteInPlace(path, theirs);
        SetTimes(path, before);
        return !SameTime(Stat(path).stx_ctime, before.stx_ctime);
      });
      break;
    case Change::kTimesSetBack:
      WriteInPlace(path, theirs);
      SetTimes(path, before);
      break;
    case Change::kModeChanged: {
      // Group write added: a chmod moves the change time even to the same mode.
      struct stat status {};
      ASSERT_EQ(::stat(path.c_str(), &status), 0);
      until([&] {
        EXPECT_EQ(::chmod(path.c_str(), (status.st_mode & 07777) | S_IWGRP), 0);
        return !SameTime(Stat(path).stx_ctime, before.stx_ctime);
      });
      break;
    }
  }
}

}  // namespace tenvik::testing
