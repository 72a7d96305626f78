// How long another program has, on each kind of file system and without a
// lease, to change a file of a replace run where nothing would notice: the
// times between the writer's steps that the protections of a rename leave
// open. A replace over a tree of small files is run through file operations
// that note when each step starts; each kind of file system is stood for by
// refusing what it lacks.
//
//   rewrite_windows_bench [FILES] [THREADS] [PART]
//       (default 2000 files, 0 threads; PART "renamed", "in-place" or
//       "put-back" runs that part alone)
//
// Windows, per file, median and largest (microseconds):
//   check->rename   from the last look at the path to the rename: where
//                   two names cannot be swapped, a file saved over the
//                   original here is lost to the rename; where they can,
//                   only a write that keeps the size and sets the time back
//                   on a file older than 2 s goes unseen
//   rename->drop    from the rename to the removal of the displaced
//                   original, which the proof checks in between: a write
//                   through a descriptor opened before the rename, landing
//                   after the proof, is lost with it (an upper bound)
// With a lease (the first line) another program's open for writing waits
// instead, and a file held open for writing is not renamed over: neither
// window is open.
//
// Then files rewritten in place (a second hard link) of 1 KB, 1 MB and
// 100 MB, without a lease, shorter once replaced, made just before the run
// (young: their times may hide a write) and 10 s before (old):
//   read->write     from the read that proves a region still holds the
//                   earlier content to the write over it, per block: a
//                   write of another program's into that region landing
//                   here is written over (before it, the proof sees it;
//                   after it, the proof after the flush does)
//   size->write     from the look at the size right before such a write,
//                   once a cut under way is done, to the write: a cut of
//                   another program's that begins here makes the write
//                   land past it (told, byte by byte, by the next look)
//   read->cut       from the read that proves a block of the part a cut
//                   to a shorter length removes to that block's cut (the
//                   cut goes from the end, a block at a time): a write of
//                   another program's into that block landing here is
//                   cut away with it
//   size->cut       from the last look at the size to each cut: an
//                   append landing here is cut with the file
//   time            the whole replace, without a lease and with one (which
//                   proves nothing block by block): what the proofs cost
// A proof is the last read of the region written or cut away (a read of
// the bytes below a cut, made to see the cut lengthen nothing, is none).
//
// Then the same files made 4 % longer by the replace, with another program
// appending a line once the grown part is half written: the write stops,
// and the put-back moves the line to the earlier end, cuts what lies
// beyond it from the end a block at a time and writes the earlier content
// back; its read->write and read->cut are its own proofs' (a write of a
// third program's into a block landing between that block's proof and its
// cut is cut away with it). No lease: under one, the append would wait.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "api/exports.h"
#include "files/file_item.h"
#include "platform/file_ops.h"
#include "state/engine.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class FileSystem { kLeases, kSwapsNames, kLinksOnly, kNeither };

// Notes, per target file, when its steps begin.
class TimedOps : public tenvik::platform::FileOps {
 public:
  explicit TimedOps(FileSystem kind) : kind_(kind) {}
  int Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) override {
    if (path != nullptr && path[0] == '/') {
      std::lock_guard lock(mutex_);
      Steps& steps = steps_[path];
      if (!steps.renamed) steps.checked = Clock::now();  // the last look before the rename
    }
    return FileOps::Statx(dirfd, path, flags, mask, out);
  }
  int Rename(const char* from, const char* to, unsigned int flags) override {
    const bool exchange = (flags & RENAME_EXCHANGE) != 0;
    if (exchange && kind_ != FileSystem::kLeases && kind_ != FileSystem::kSwapsNames) {
      errno = EINVAL;
      return -1;
    }
    const Clock::time_point now = Clock::now();
    const int result = FileOps::Rename(from, to, flags);
    std::lock_guard lock(mutex_);
    Steps& steps = steps_[to];
    if (result == 0 && !steps.renamed) {
      steps.renamed = true;
      steps.rename = now;
      if (exchange) displaced_[from] = to;  // the original, under the temporary's name
    }
    return result;
  }
  int Link(const char* from, const char* to) override {
    if (kind_ == FileSystem::kNeither) {
      errno = EPERM;
      return -1;
    }
    const int result = FileOps::Link(from, to);
    std::lock_guard lock(mutex_);
    if (result == 0) displaced_[to] = from;  // the original's second name
    return result;
  }
  int Unlink(const char* path) override {
    {
      std::lock_guard lock(mutex_);
      const auto held = displaced_.find(path);
      if (held != displaced_.end()) steps_[held->second].drop = Clock::now();
    }
    return FileOps::Unlink(path);
  }
  int SetLease(int fd, int type) override {
    if (kind_ != FileSystem::kLeases && type != F_UNLCK) {
      errno = EINVAL;
      return -1;
    }
    return FileOps::SetLease(fd, type);
  }

  struct Steps {
    Clock::time_point checked, rename, drop;
    bool renamed = false;
  };
  std::vector<Steps> Renamed() const {
    std::vector<Steps> renamed;
    for (const auto& [path, steps] : steps_) {
      if (steps.renamed) renamed.push_back(steps);
    }
    return renamed;
  }

 private:
  FileSystem kind_;
  std::map<std::string, Steps> steps_;
  std::map<std::string, std::string> displaced_;  // its name, by the target's
  std::mutex mutex_;
};

// Notes, for the descriptor a file is rewritten in place through, when
// each region was read before its write, when its size was last read and
// when it is cut. With `leases` off, no lease is granted. With
// `append_past`, another program appends a line to `path` once the
// writer's own appends reach that size.
class InPlaceTimedOps : public tenvik::platform::FileOps {
 public:
  explicit InPlaceTimedOps(bool leases, std::string path = "", off_t append_past = 0)
      : leases_(leases), path_(std::move(path)), append_past_(append_past) {}
  ssize_t WriteAtTheEnd(int fd, const void* buffer, size_t size, off_t& end) override {
    const ssize_t n = FileOps::WriteAtTheEnd(fd, buffer, size, end);
    if (n > 0 && append_past_ > 0 && end >= append_past_) {
      append_past_ = 0;
      const int other = ::open(path_.c_str(), O_WRONLY | O_APPEND);
      if (other >= 0) {
        if (::write(other, " theirs\n", 8) != 8) std::perror("append");
        ::close(other);
      }
    }
    return n;
  }
  int Reopen(int fd, const std::string& path, int flags) override {
    const int again = FileOps::Reopen(fd, path, flags);
    if (again >= 0 && (flags & O_ACCMODE) == O_RDWR) {
      std::lock_guard lock(mutex_);
      steps_[again] = Steps{};
      watched_.insert(again);
    }
    return again;
  }
  ssize_t Pread(int fd, void* buffer, size_t size, off_t at) override {
    Note(fd, [at](Steps& steps, Clock::time_point now) { steps.reads.push_back({at, now}); });
    return FileOps::Pread(fd, buffer, size, at);
  }
  ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t at) override {
    Note(fd, [at](Steps& steps, Clock::time_point now) {
      // The write a proof's read of the same region went before, and the
      // look at the size after that read.
      if (const auto proof = steps.LastReadFrom(at, at); proof) {
        steps.read_to_write.push_back(now - *proof);
        steps.size_to_write.push_back(now - steps.size);
      }
      steps.reads.clear();
    });
    return FileOps::Pwrite(fd, buffer, size, at);
  }
  int Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) override {
    if (mask == STATX_SIZE) Note(dirfd, [](Steps& steps, Clock::time_point now) { steps.size = now; });
    return FileOps::Statx(dirfd, path, flags, mask, out);
  }
  int Ftruncate(int fd, off_t length) override {
    Note(fd, [length](Steps& steps, Clock::time_point now) {
      // Each block cut after its own proof: what the cut removes was proved
      // this long before.
      if (const auto proof = steps.LastReadFrom(length, -1); proof) {
        steps.read_to_cut.push_back(now - *proof);
      }
      steps.reads.clear();
      steps.size_to_cut.push_back(now - steps.size);
    });
    return FileOps::Ftruncate(fd, length);
  }

  int Close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      if (watched_.erase(fd) > 0) done_.push_back(steps_[fd]);
    }
    return FileOps::Close(fd);
  }
  int SetLease(int fd, int type) override {
    if (leases_ || type == F_UNLCK) return FileOps::SetLease(fd, type);
    errno = EINVAL;
    return -1;
  }

  struct Steps {
    // The reads since the last write or cut: where each began, when.
    std::vector<std::pair<off_t, Clock::time_point>> reads;
    Clock::time_point size;
    std::vector<Clock::duration> read_to_write, size_to_write, read_to_cut, size_to_cut;
    // When the last read that began at `at` or beyond (exactly at `at`
    // where `exactly` is not -1) was made.
    std::optional<Clock::time_point> LastReadFrom(off_t at, off_t exactly) const {
      for (auto read = reads.rbegin(); read != reads.rend(); ++read) {
        if (exactly >= 0 ? read->first == exactly : read->first >= at) return read->second;
      }
      return std::nullopt;
    }
  };
  const std::vector<Steps>& done() const { return done_; }

 private:
  template <class Step>
  void Note(int fd, Step step) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    if (watched_.contains(fd)) step(steps_[fd], now);
  }
  bool leases_;
  std::string path_;
  off_t append_past_;
  std::map<int, Steps> steps_;
  std::set<int> watched_;
  std::vector<Steps> done_;
  std::mutex mutex_;
};

double Micro(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Largest(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void Report(const char* label, const TimedOps& ops) {
  std::vector<double> to_rename, to_drop;
  for (const TimedOps::Steps& steps : ops.Renamed()) {
    to_rename.push_back(Micro(steps.rename - steps.checked));
    if (steps.drop > steps.rename) to_drop.push_back(Micro(steps.drop - steps.rename));
  }
  std::printf("%-24s check->rename %7.1f us (largest %8.1f)   rename->drop %7.1f us (largest %8.1f)"
              "   %zu files\n",
              label, Median(to_rename), Largest(to_rename), Median(to_drop), Largest(to_drop),
              to_rename.size());
}

struct InPlaceRuns {
  std::vector<InPlaceTimedOps::Steps> steps;
  std::vector<double> times;  // of each replace, microseconds
};

void ReportInPlace(const char* label, const InPlaceRuns& without, const InPlaceRuns& with) {
  std::vector<double> read_to_write, size_to_write, read_to_cut, size_to_cut;
  for (const InPlaceTimedOps::Steps& steps : without.steps) {
    for (const Clock::duration gap : steps.read_to_write) read_to_write.push_back(Micro(gap));
    for (const Clock::duration gap : steps.size_to_write) size_to_write.push_back(Micro(gap));
    for (const Clock::duration gap : steps.read_to_cut) read_to_cut.push_back(Micro(gap));
    for (const Clock::duration gap : steps.size_to_cut) size_to_cut.push_back(Micro(gap));
  }
  std::printf("%-14s read->write %6.1f us (largest %7.1f)   size->write %5.1f us (largest %7.1f)"
              "   read->cut %6.1f us (largest %7.1f)   size->cut %5.1f us (largest %6.1f)"
              "   time %9.0f us, with a lease %9.0f us   %zu runs\n",
              label, Median(read_to_write), Largest(read_to_write), Median(size_to_write),
              Largest(size_to_write), Median(read_to_cut), Largest(read_to_cut),
              Median(size_to_cut), Largest(size_to_cut), Median(without.times),
              Median(with.times), without.steps.size());
}

// Rewrites one hard-linked file of about `bytes` in place, `runs` times,
// with or without a lease, the file made `age` before the run. `grown`:
// made 4 % longer, another program appending a line once half the grown
// part is written.
InPlaceRuns InPlaceWindows(size_t bytes, int runs, bool leases, std::chrono::seconds age,
                           bool grown = false) {
  const std::string root = (fs::temp_directory_path() / "tenvik-windows").string();
  InPlaceRuns result;
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(root);
    fs::create_directories(root + "/data");
    const std::string path = root + "/data/file.txt";
    {
      const std::string line = std::string(120, 'x') + " needle\n";
      std::ofstream out(path);
      for (size_t written = 0; written < bytes; written += line.size()) out << line;
    }
    fs::create_hard_link(path, root + "/data/second_name");
    if (age.count() > 0) {
      fs::last_write_time(path, fs::last_write_time(path) - age);
    }
    tenvik::api::Initialize();
    tenvik::api::SetUndoFile((root + "/undo/undo_list.txt").c_str());
    auto item = std::make_unique<tenvik::FileItem>(path);
    item->state = 1;
    tenvik::engine().scan_finder->Append(std::move(item));
    tenvik::api::SetPattern("", "needle", "", 0, 0, 0, 0, 0, 0);
    const size_t size = fs::file_size(path);
    InPlaceTimedOps ops(leases, path, grown ? static_cast<off_t>(size + size / 50) : 0);
    {
      tenvik::platform::ScopedFileOps installed(ops);
      const Clock::time_point start = Clock::now();
      tenvik::api::ReplaceBlock(grown ? "needle!!!!!" : "pin", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      result.times.push_back(Micro(Clock::now() - start));
    }
    result.steps.insert(result.steps.end(), ops.done().begin(), ops.done().end());
    tenvik::api::Terminate();
  }
  fs::remove_all(root);
  return result;
}

void MakeTree(const std::string& data, int files) {
  fs::create_directories(data);
  for (int i = 0; i < files; ++i) {
    std::ofstream(data + "/f" + std::to_string(i) + ".txt")
        << std::string(static_cast<size_t>(200 + (i * 37) % 4000), 'x') << " needle\n";
    auto item = std::make_unique<tenvik::FileItem>(data + "/f" + std::to_string(i) + ".txt");
    item->state = 1;
    tenvik::engine().scan_finder->Append(std::move(item));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string threads = argc > 2 ? argv[2] : "0";
  const std::string part = argc > 3 ? argv[3] : "";
  auto chosen = [&part](const char* name) { return part.empty() || part == name; };
  ::setenv("TENVIK_FIND_THREADS", threads.c_str(), 1);
  ::setenv("TENVIK_FLUSH_THREADS", threads.c_str(), 1);
  const std::pair<const char*, FileSystem> kinds[] = {
      {"lease, swaps names", FileSystem::kLeases},
      {"no lease, swaps names", FileSystem::kSwapsNames},
      {"no lease, links only", FileSystem::kLinksOnly},
      {"no lease, neither", FileSystem::kNeither}};
  std::printf("%d files, %s threads, undo off\n", files, threads.c_str());
  for (const auto& [label, kind] : kinds) {
    if (!chosen("renamed")) break;
    const std::string root = (fs::temp_directory_path() / "tenvik-windows").string();
    fs::remove_all(root);
    tenvik::api::Initialize();
    tenvik::api::SetUndoFile((root + "/undo/undo_list.txt").c_str());
    MakeTree(root + "/data", files);
    tenvik::api::SetPattern("", "needle", "", 0, 0, 0, 0, 0, 0);
    TimedOps ops(kind);
    {
      tenvik::platform::ScopedFileOps installed(ops);
      tenvik::api::ReplaceBlock("pin", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    Report(label, ops);
    tenvik::api::Terminate();
    fs::remove_all(root);
  }
  const std::tuple<const char*, size_t, int> sizes[] = {
      {"1 KB", 1 << 10, 200}, {"1 MB", 1 << 20, 50}, {"100 MB", size_t{100} << 20, 5}};
  if (chosen("in-place")) std::printf("in place, no lease, undo off\n");
  for (const auto& [label, bytes, runs] : sizes) {
    if (!chosen("in-place")) break;
    for (const auto& [age_label, age] :
         {std::pair{"young", std::chrono::seconds(0)}, std::pair{"old", std::chrono::seconds(10)}}) {
      // Alternating, so that the machine's load falls on both alike.
      InPlaceRuns without, with;
      for (int turn = 0; turn < runs; ++turn) {
        const InPlaceRuns one = InPlaceWindows(bytes, 1, false, age);
        without.steps.insert(without.steps.end(), one.steps.begin(), one.steps.end());
        without.times.insert(without.times.end(), one.times.begin(), one.times.end());
        const InPlaceRuns other = InPlaceWindows(bytes, 1, true, age);
        with.times.insert(with.times.end(), other.times.begin(), other.times.end());
      }
      ReportInPlace((std::string(label) + ", " + age_label).c_str(), without, with);
    }
  }
  if (!chosen("put-back")) return 0;
  std::printf("in place, no lease, undo off, 4 %% longer, put back after another program's "
              "append\n");
  // Without a lease only: under one, the other program's append would
  // wait for the run (here, on the run's own thread, for the break time).
  for (const auto& [label, bytes, runs] : sizes) {
    const InPlaceRuns without = InPlaceWindows(bytes, runs, false, std::chrono::seconds(10), true);
    ReportInPlace((std::string(label) + ", put back").c_str(), without, InPlaceRuns{});
  }
  return 0;
}
