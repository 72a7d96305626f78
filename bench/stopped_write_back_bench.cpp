// How long the next run takes to put back a file whose rewrite in place a
// crash stopped half-way, through the in-place writer: under a write lease
// (a local file system, the file's owner), and without one (each region
// proved before it is written over, the file proved after the flush).
// Runs alternate between the two; medians and the largest are printed.
//
//   stopped_write_back_bench [MB] [RUNS]     (default 60 MB, 7 runs each)
//
// The file lies in the current folder's file system (run it where the
// disk to measure is).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "writers/in_place/private_copy.h"

namespace {

namespace fs = std::filesystem;

// No lease is granted: where the file system, or the owner, allows none.
class NoLeases : public tenvik::platform::FileOps {
 public:
  int SetLease(int fd, int type) override {
    if (type == F_UNLCK) return FileOps::SetLease(fd, type);
    errno = EINVAL;
    return -1;
  }
};

void Write(const std::string& path, const std::string& content, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags, 0600);
  if (fd < 0 ||
      ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

pid_t GoneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// The state a kill half-way through the write leaves; answers nothing, the
// undo folder holds the copies and the record.
void LeaveStoppedWrite(const std::string& folder, const std::string& file,
                       const std::string& before, const std::string& after) {
  tenvik::platform::FileStatus status;
  tenvik::platform::StatPathNoFollow(file, status);
  const std::string copy = folder + "/.tenvik_copy_" + std::to_string(GoneProcess()) + "_0";
  Write(copy, before, O_CREAT | O_TRUNC);
  Write(copy + ".new", after, O_CREAT | O_TRUNC);
  Write(file, after.substr(0, after.size() / 2) + before.substr(after.size() / 2), O_TRUNC);
  Write(copy + ".original",
        std::to_string(status.id.device) + ' ' + std::to_string(status.id.inode) + ' ' +
            std::to_string(file.size()) + '\n' + file,
        O_CREAT | O_TRUNC);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 60;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  const fs::path root =
      fs::current_path() / ("stopped_write_back_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "undo");
  const std::string folder = (root / "undo").string();
  const std::string file = (root / "file.txt").string();
  std::string before, after;
  for (size_t line = 0; before.size() < megabytes << 20; ++line) {
    before += "line " + std::to_string(line) + " short\n";
    after += "line " + std::to_string(line) + " a longer word\n";
  }
  Write(file, before, O_CREAT | O_TRUNC);
  fs::create_hard_link(file, root / "second_name");
  std::vector<double> with_lease, without;
  for (int run = 0; run < 2 * runs; ++run) {
    const bool leases = run % 2 == 0;
    LeaveStoppedWrite(folder, file, before, after);
    NoLeases refusing;
    std::optional<tenvik::platform::ScopedFileOps> installed;
    if (!leases) installed.emplace(refusing);
    const auto start = std::chrono::steady_clock::now();
    tenvik::writers::RecoverPrivateCopies(folder, "bench");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    (leases ? with_lease : without).push_back(took.count());
    std::ifstream in(file, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (now != before) {
      std::fprintf(stderr, "the file was not put back\n");
      return 1;
    }
  }
  std::printf("put back after a kill half-way, %zu MB, %d runs each (ms)\n", megabytes, runs);
  std::printf("  with a lease:    median %.1f, largest %.1f\n", Median(with_lease),
              *std::max_element(with_lease.begin(), with_lease.end()));
  std::printf("  without a lease: median %.1f, largest %.1f\n", Median(without),
              *std::max_element(without.begin(), without.end()));
  fs::remove_all(root);
  return 0;
}
