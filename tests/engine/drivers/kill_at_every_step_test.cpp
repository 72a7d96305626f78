// A run killed at every step of every write in place, and the next run
// killed at every step of its recovery of what that left. Each write
// (growing, keeping, shrinking a file of one block or of many; the run's
// put-back after another program's append; Undo's own rewrite) runs in a
// child process that ends, as if killed, at its N-th call that changes the
// file or the undo folder, for every N from the first to the last; another
// program appends to the file, writes into it or cuts it right before the
// stop, or does nothing. Then the next start runs, then Undo. For each
// shape of file the kills leave, the next start is itself killed at each
// of its steps M, and run again, then Undo.
//
// At every (N, M): the second name still names the file; where no other
// program acted, the file ends as it was before the replace, and the undo
// folder holds its list alone, empty (every entry restored or dropped),
// or nothing;
// where one acted, what it did is in the file, the earlier content is in
// the file or in a copy in the undo folder, and a file told put back "in
// front of" bytes another program added holds the earlier content followed
// by exactly those bytes (none of the new content is called another's).
//
// Rows run as root with a lease where the file system grants one, or
// refused through the seam (the put-back, which a lease's wait would
// forestall), and as a plain user of a team that may write the file
// (another user's: no lease, times refused), on the temporary folder's
// file system and on a memory file system.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "support/team_share.h"
#include "support/thread_checker.h"
#include "writers/in_place/stopped_write.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

enum class Write { kGrows, kKeepsItsSize, kShrinks, kPutBackAfterAnAppend, kUndosRewrite };
enum class Size { kOneBlock, kManyBlocks };
enum class Who { kRootWithALease, kRootLeasesRefused, kPlainUser };
enum class Disk { kTemporaryFolder, kMemory };
enum class Other { kNothing, kAppend, kWrite, kCut };

struct Row {
  std::string label;
  Write write;
  Size size;
  Who who;
  Disk disk;
  Other other;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

// What another program adds: its first byte is in neither content.
constexpr const char* kAddedAtTheStop = "#theirs\n";
constexpr const char* kAddedDuringTheWrite = "#added during the write\n";
constexpr const char* kWrittenAtTheStop = "THEIRS!!";
constexpr size_t kCutTo = 100;
constexpr int kRanToTheEnd = 3;

std::string Lines(const std::string& word, size_t lines) {
  std::string text;
  for (size_t line = 0; line < lines; ++line) {
    text += "line " + std::to_string(line) + " holds " + word + " here\n";
  }
  return text;
}

class KillAtEveryStep : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    const Row& row = GetParam();
    if (row.who == Who::kPlainUser && ::geteuid() != 0) {
      GTEST_SKIP() << "becoming another user needs root";
    }
    if (row.disk == Disk::kMemory) {
      std::string pattern = "/dev/shm/tenvik-kill-XXXXXX";
      ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "no memory file system";
      root_ = pattern;
    } else {
      root_ = temp_.File("files");
    }
    // Many blocks: four and more of the writer's 64 KiB.
    const size_t lines = row.size == Size::kOneBlock ? 40 : 9000;
    const bool shrinks = row.write == Write::kShrinks;
    find_ = shrinks ? "a longer word" : "short";
    by_ = shrinks ? "short" : row.write == Write::kKeepsItsSize ? "SHORT" : "a longer word";
    earlier_ = Lines(find_, lines);
    fresh_ = Lines(by_, lines);
    file_ = root_ + "/data/file.txt";
    link_ = root_ + "/data/second_name";
    undo_folder_ = root_ + "/undo";
    undo_list_ = undo_folder_ + "/undo_list.txt";
    AddEntry(file_);
    SetFind(find_.c_str());
  }
  void TearDown() override {
    if (GetParam().disk == Disk::kMemory && !root_.empty()) fs::remove_all(root_);
    DriverTest::TearDown();
  }

  // The file as before the replace, with its second name; no undo folder.
  void Fresh() {
    fs::remove_all(root_);
    fs::create_directories(root_ + "/data");
    temp_.Write("Error.log", "");
    {
      std::FILE* out = std::fopen(file_.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(earlier_.data(), 1, earlier_.size(), out);
      std::fclose(out);
    }
    fs::create_hard_link(file_, link_);
    if (GetParam().who == Who::kPlainUser) {
      fs::create_directories(undo_folder_);
      ASSERT_TRUE(ShareWithTheTeam(root_, file_));
      ASSERT_EQ(::chown(undo_folder_.c_str(), kPlainUser, kTeam), 0);
      ::chmod(temp_.path().c_str(), 0777);
      ::chmod(error_file_.c_str(), 0666);
    }
  }

  // Runs `step` in a child process as the row's user, `prepare` first
  // (not counted), stopped at its `nth` change of the data or undo folder
  // (never where 0), another program doing `other` right before. True
  // where it was stopped, false where it ran to its end.
  bool InAChild(const std::function<void()>& prepare, const std::function<void()>& step, int nth,
                Other other, const std::function<void(FailingFileOps&)>& arm = {}) {
    int ask[2];
    int answer[2];
    EXPECT_EQ(::pipe(ask), 0);
    EXPECT_EQ(::pipe(answer), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ask[0]);
      ::close(answer[1]);
      if (GetParam().who == Who::kPlainUser &&
          (::setgroups(1, &kTeam) != 0 || ::setgid(kTeam) != 0 || ::setuid(kPlainUser) != 0)) {
        ::_exit(2);
      }
      if (prepare) prepare();
      FailingFileOps ops;
      ops.FlushesDoNothing();
      if (GetParam().who == Who::kRootLeasesRefused) ops.NoLeases();
      std::function<void()> before;
      if (other != Other::kNothing) {
        before = [&] {
          char byte = 'a';
          if (::write(ask[1], &byte, 1) == 1) while (::read(answer[0], &byte, 1) < 0) {}
        };
      }
      if (nth > 0) ops.DieAtNthChange({root_ + "/data/", undo_folder_ + "/"}, nth, before);
      if (arm) arm(ops);
      platform::ScopedFileOps installed(ops);
      step();
      ::_exit(kRanToTheEnd);
    }
    ::close(ask[1]);
    ::close(answer[0]);
    // Asked at most once, right before the stop; the pipe ends with the child.
    bool pending = false;
    char byte = 0;
    while (::read(ask[0], &byte, 1) == 1) {
      acted_ = true;
      // Where the run holds a lease, the program waits for it: it acts
      // once the run is gone.
      pending = !Act(other, O_NONBLOCK);
      while (::write(answer[1], &byte, 1) < 0) {}
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    ::close(ask[0]);
    ::close(answer[1]);
    if (pending) {
      EXPECT_TRUE(Act(other, 0)) << "the other program could not act";
    }
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), kRanToTheEnd) << "the child could not run";
      return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // Another program's act on the file, through its own descriptor: false
  // where a lease makes it wait (`flags` O_NONBLOCK).
  bool Act(Other other, int flags) {
    const int fd =
        ::open(file_.c_str(), O_WRONLY | flags | (other == Other::kAppend ? O_APPEND : 0));
    if (fd < 0) return false;
    bool done = false;
    switch (other) {
      case Other::kNothing: done = true; break;
      case Other::kAppend: {
        const size_t length = std::strlen(kAddedAtTheStop);
        done = ::write(fd, kAddedAtTheStop, length) == static_cast<ssize_t>(length);
        appended_ += kAddedAtTheStop;
        break;
      }
      case Other::kWrite:
        done = ::pwrite(fd, kWrittenAtTheStop, 8, WrittenAt()) == 8;
        break;
      case Other::kCut: done = ::ftruncate(fd, kCutTo) == 0; break;
    }
    ::close(fd);
    return done;
  }
  off_t WrittenAt() const { return static_cast<off_t>(std::min(earlier_.size(), fresh_.size()) / 2); }

  void SetUndoFile() const { ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1); }
  void Replace() const {
    api::ReplaceBlock(by_.c_str(), 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }

  // The write of the row, stopped at its `nth` change; true where stopped.
  bool StoppedWrite(int nth) {
    Fresh();
    appended_.clear();
    acted_ = false;
    const Row& row = GetParam();
    auto set_undo_file = [this] { SetUndoFile(); };
    if (row.write == Write::kUndosRewrite) {
      InAChild(set_undo_file, [this] { Replace(); }, 0, Other::kNothing);
      return InAChild(set_undo_file, [] { UndoEverything(); }, nth, row.other);
    }
    std::function<void(FailingFileOps&)> arm;
    const std::string marker = root_ + "/appended";
    if (row.write == Write::kPutBackAfterAnAppend) {
      // After the writer's first block: it finds the append at its next look.
      arm = [path = file_, marker](FailingFileOps& ops) {
        ops.At(Call::Write, When::kAfter, path, [path, marker] {
          const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
          const size_t length = std::strlen(kAddedDuringTheWrite);
          if (::write(fd, kAddedDuringTheWrite, length) == static_cast<ssize_t>(length)) {
            ::close(::open(marker.c_str(), O_WRONLY | O_CREAT, 0666));
          }
          ::close(fd);
        });
      };
    }
    const bool stopped = InAChild(set_undo_file, [this] { Replace(); }, nth, row.other, arm);
    if (fs::exists(marker)) {
      // Before whatever was appended at the stop.
      appended_ = kAddedDuringTheWrite + appended_;
      acted_ = true;
      fs::remove(marker);
    }
    return stopped;
  }
  // The next start, stopped at its `nth` change; true where stopped.
  bool NextStart(int nth) {
    return InAChild({}, [this] { SetUndoFile(); }, nth, Other::kNothing);
  }
  // The next start, then Undo of every entry listed.
  void NextStartThenUndo() {
    InAChild({}, [this] {
      SetUndoFile();
      UndoEverything();
    }, 0, Other::kNothing);
  }

  // What a stopped write left: the file's content and the undo folder's
  // files, put back for each stop of the next start.
  struct Left {
    std::string content;
    struct Entry {
      std::string name, content;
      struct stat status;
    };
    std::vector<Entry> undo;
    std::string appended;
    bool acted;
  };
  Left WhatWasLeft() const {
    Left left{ReadFile(file_), {}, appended_, acted_};
    if (!fs::exists(undo_folder_)) return left;
    for (const auto& entry : fs::directory_iterator(undo_folder_)) {
      Left::Entry kept{entry.path().filename().string(), ReadFile(entry.path().string()), {}};
      EXPECT_EQ(::lstat(entry.path().c_str(), &kept.status), 0);
      left.undo.push_back(std::move(kept));
    }
    return left;
  }
  // Written back in place: the file keeps its identity, which the record names.
  void LeaveAgain(const Left& left) {
    {
      std::FILE* out = std::fopen(file_.c_str(), "r+b");
      ASSERT_NE(out, nullptr);
      std::fwrite(left.content.data(), 1, left.content.size(), out);
      std::fclose(out);
      fs::resize_file(file_, left.content.size());
    }
    if (fs::exists(undo_folder_)) {
      for (const auto& entry : fs::directory_iterator(undo_folder_)) fs::remove_all(entry.path());
    }
    for (const Left::Entry& entry : left.undo) {
      const std::string path = undo_folder_ + "/" + entry.name;
      std::FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr) << path;
      std::fwrite(entry.content.data(), 1, entry.content.size(), out);
      std::fclose(out);
      ASSERT_EQ(::chown(path.c_str(), entry.status.st_uid, entry.status.st_gid), 0);
      ASSERT_EQ(::chmod(path.c_str(), entry.status.st_mode & 07777), 0);
    }
    appended_ = left.appended;
    acted_ = left.acted;
    temp_.Write("Error.log", "");
  }

  // The shape the stopped write left, as the next start will judge it;
  // "" where no write in place is recorded.
  std::string ShapeLeft() const {
    if (!fs::exists(undo_folder_)) return "";
    for (const auto& entry : fs::directory_iterator(undo_folder_)) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".original")) continue;
      const std::string copy = entry.path().string().substr(0, entry.path().string().size() - 9);
      const int fd = ::open(file_.c_str(), O_RDONLY);
      if (fd < 0) return "no file";
      writers::WhereItStopped where;
      const writers::StoppedWrite found =
          writers::HowTheWriteLeft(fd, copy, copy + ".new", writers::CopiesNoted{}, &where);
      ::close(fd);
      std::string shape = std::to_string(static_cast<int>(found));
      shape += where.size < where.old_size ? "<" : where.size > where.old_size ? ">" : "=";
      if (where.own_tail > 0) shape += "t";
      if (where.new_up_to == 0) shape += "0";
      return shape;
    }
    return "";
  }

  // What must hold once the next start and Undo have run.
  void ExpectEveryFileWholeOrNamed(const std::string& when) {
    const std::string now = ReadFile(file_);
    const std::string log = ErrorLogText();
    ASSERT_TRUE(SameBytes(ReadFile(link_), now)) << when << ": no longer one file";
    const Row& row = GetParam();
    if (!acted_) {
      ASSERT_TRUE(SameBytes(now, earlier_)) << when << ": not as before the replace\n" << log;
      std::vector<std::string> left;
      for (const auto& entry : fs::directory_iterator(undo_folder_)) {
        // A temporary of the undo list's own save goes where it is next saved.
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(".tenvik_tmp_")) left.push_back(name);
      }
      // Its list alone, where the run got as far as making it.
      if (!left.empty()) {
        ASSERT_EQ(left, std::vector<std::string>{"undo_list.txt"}) << when << "\n" << log;
        ASSERT_EQ(fs::file_size(undo_list_), 0u) << when << ": an entry was not restored\n" << log;
      }
      return;
    }
    switch (row.other) {
      case Other::kNothing: break;
      case Other::kAppend:
        ASSERT_TRUE(now.ends_with(kAddedAtTheStop)) << when << ": its append is lost\n" << log;
        break;
      case Other::kWrite:
        ASSERT_GE(now.size(), static_cast<size_t>(WrittenAt()) + 8) << when << "\n" << log;
        ASSERT_EQ(now.compare(WrittenAt(), 8, kWrittenAtTheStop), 0)
            << when << ": what it wrote is lost\n" << log;
        break;
      case Other::kCut: ASSERT_EQ(now.size(), kCutTo) << when << ": its cut is lost\n" << log;
    }
    // Unless the other program cut it away itself.
    if (appended_.starts_with(kAddedDuringTheWrite) && row.other != Other::kCut) {
      ASSERT_NE(now.find(kAddedDuringTheWrite), std::string::npos)
          << when << ": the append during the write is lost\n" << log;
    }
    // Undo's rewrite puts the run's content back where it is stopped.
    const bool undos = row.write == Write::kUndosRewrite;
    // Told put back in front of bytes another program added: exactly those.
    if (log.find(" bytes another program added at its end meanwhile") != std::string::npos) {
      ASSERT_TRUE(now == earlier_ + appended_ || (undos && now == fresh_ + appended_))
          << when << ": told put back in front of what another program added, but it holds "
          << now.size() << " bytes\n" << log;
    }
    // A content the engine changed stays within reach: in the file as the
    // other program left it, or in a copy.
    auto kept = [&](const std::string& content) {
      if (now == AsTheOtherProgramLeft(content)) return true;
      for (const auto& entry : fs::recursive_directory_iterator(undo_folder_)) {
        if (entry.is_regular_file() && ReadFile(entry.path().string()) == content) return true;
      }
      return false;
    };
    if (now != AsTheOtherProgramLeft(earlier_)) {
      ASSERT_TRUE(kept(earlier_)) << when << ": the earlier content is in no copy\n" << log;
      if (undos) {
        ASSERT_TRUE(kept(fresh_)) << when << ": the run's content is in no copy\n" << log;
      }
    }
  }
  // `content` with what the other program did done to it.
  std::string AsTheOtherProgramLeft(std::string content) const {
    // What was appended during the write came first.
    if (GetParam().other != Other::kAppend && appended_.starts_with(kAddedDuringTheWrite)) {
      content += kAddedDuringTheWrite;
    }
    switch (GetParam().other) {
      case Other::kNothing: return content;
      case Other::kAppend: return content + appended_;
      case Other::kWrite:
        if (content.size() >= static_cast<size_t>(WrittenAt()) + 8) {
          content.replace(WrittenAt(), 8, kWrittenAtTheStop);
        }
        return content;
      case Other::kCut: return content.substr(0, kCutTo);
    }
    return content;
  }

  std::string root_;
  std::string find_, by_;
  std::string earlier_, fresh_;
  std::string file_, link_;
  std::string undo_folder_, undo_list_;
  std::string appended_;  // what another program appended, in order
  bool acted_ = false;
};

TEST_P(KillAtEveryStep, EveryFileEndsWholeOrNamed) {
  TENVIK_SKIP_UNDER_THREAD_CHECKER();
  const auto start = std::chrono::steady_clock::now();
  std::set<std::string> shapes;
  int kills = 0;
  int recoveries_stopped = 0;
  for (int nth = 1;; ++nth) {
    if (!StoppedWrite(nth)) break;
    ++kills;
    const std::string shape = ShapeLeft();
    const bool new_shape = !shape.empty() && shapes.insert(shape).second;
    const Left left = new_shape ? WhatWasLeft() : Left{};
    NextStartThenUndo();
    ExpectEveryFileWholeOrNamed("stopped at change " + std::to_string(nth));
    if (HasFatalFailure()) return;
    // Each shape once: the next start stopped at each of its steps, then
    // started again.
    if (!new_shape) continue;
    for (int m = 1;; ++m) {
      LeaveAgain(left);
      if (HasFatalFailure()) return;
      if (!NextStart(m)) break;
      ++recoveries_stopped;
      NextStartThenUndo();
      ExpectEveryFileWholeOrNamed("stopped at change " + std::to_string(nth) +
                                  ", its recovery at change " + std::to_string(m));
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(kills, 0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf("%d kills of the write, %zu shapes, %d kills of their recovery, %lld ms\n", kills,
              shapes.size(), recoveries_stopped, static_cast<long long>(took.count()));
}

std::vector<Row> Rows() {
  const std::pair<const char*, Write> writes[] = {
      {"grows", Write::kGrows},
      {"keeps_its_size", Write::kKeepsItsSize},
      {"shrinks", Write::kShrinks},
      {"put_back_after_an_append", Write::kPutBackAfterAnAppend},
      {"undos_rewrite", Write::kUndosRewrite},
  };
  const std::pair<const char*, Size> sizes[] = {{"one_block", Size::kOneBlock},
                                                {"many_blocks", Size::kManyBlocks}};
  const std::pair<const char*, Who> whos[] = {{"root_with_a_lease", Who::kRootWithALease},
                                              {"root_leases_refused", Who::kRootLeasesRefused},
                                              {"plain_user", Who::kPlainUser}};
  const std::pair<const char*, Disk> disks[] = {{"temporary_folder", Disk::kTemporaryFolder},
                                                {"memory", Disk::kMemory}};
  const std::pair<const char*, Other> others[] = {{"nothing_else", Other::kNothing},
                                                  {"an_append", Other::kAppend},
                                                  {"a_write", Other::kWrite},
                                                  {"a_cut", Other::kCut}};
  std::vector<Row> rows;
  for (const auto& [write_label, write] : writes) {
    for (const auto& [size_label, size] : sizes) {
      for (const auto& [who_label, who] : whos) {
        // A lease makes the put-back's append wait: its rows refuse leases;
        // the other writes run with one.
        if ((write == Write::kPutBackAfterAnAppend) != (who == Who::kRootLeasesRefused)) continue;
        for (const auto& [disk_label, disk] : disks) {
          for (const auto& [other_label, other] : others) {
            rows.push_back(Row{std::string(write_label) + "_" + size_label + "_" + who_label +
                                   "_" + disk_label + "_" + other_label,
                               write, size, who, disk, other});
          }
        }
      }
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Writes, KillAtEveryStep, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
