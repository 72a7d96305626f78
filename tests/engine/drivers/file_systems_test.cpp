// Replace and Undo on the file systems people keep files on, one row each,
// with the run reading ahead on 3 worker threads, on its calling thread
// alone, and with review: an NTFS drive through ntfs-3g (a loop image), an
// overlay over local folders (files of its lower layer and of its upper
// one, mounted in a mount namespace of the test's own), bindfs and sshfs,
// each with a file given a second name through the mount right before the
// run. Each does something by itself that no other program did: ntfs-3g,
// bindfs and sshfs swap no names, and keep a file renamed over while open
// under a hidden name; an overlay copies a file of its lower layer up, at a
// new change time, as it is first opened for writing; a FUSE mount keeps a
// change time of its own for a moment after a link made through it; sshfs
// shows no second names, an inode number of its own for each name and no
// change time of its own. None of these refuses a file, and another
// program's write there is still told, and its link wherever the file
// system shows links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/fuse_mount.h"
#include "support/ntfs_mount.h"
#include "support/other_writer.h"
#include "support/overlay_mount.h"
#include "support/same_bytes.h"
#include "support/sshfs_mount.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

enum class FileSystem { kNtfs3g, kOverlay, kBindfs, kSshfs };
enum class Reading { kAhead, kOnItsThread, kWithReview };

struct Row {
  const char* label;
  FileSystem file_system;
  Reading reading;
};
void PrintTo(const Row& row, std::ostream* os) { *os << row.label; }

constexpr int kMatchesPerFile = 3;
// On an overlay the first two lie in its lower layer, the others are made
// through the mount (its upper layer); "linked.txt" has a second name made
// through the mount right before the run.
const std::vector<std::string> kLone = {"a0.txt", "a1.txt", "a2.txt", "a3.txt"};
constexpr const char* kLinked = "linked.txt";
constexpr const char* kSecondName = "second_name.txt";

std::string Content(const std::string& name, const char* word) {
  std::string lines;
  for (int n = 0; n < kMatchesPerFile; ++n) lines += name + " " + word + "\n";
  return lines;
}

// What the file system holds at `path` now: a FUSE mount shows each name
// of a file as a node of its own, whose cached size and pages may lag
// behind a write made through another name for a moment.
std::string ReadAfresh(const std::string& path) {
  struct statx status {};
  ::statx(AT_FDCWD, path.c_str(), AT_STATX_FORCE_SYNC, STATX_SIZE, &status);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return ReadFile(path);
}

// The hidden names a FUSE mount gave files renamed over while open, and
// the writer's own temporaries, in `folder`.
std::vector<std::string> StrayNamesIn(const std::string& folder) {
  std::vector<std::string> stray;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".fuse_hidden") || name.starts_with(".tenvik_")) stray.push_back(name);
  }
  return stray;
}

// The same once the file system had time to remove its hidden names: it
// does so as it learns that a file's last descriptor closed, which a FUSE
// mount may tell it after the close returned.
std::vector<std::string> StrayNamesLeftIn(const std::string& folder) {
  std::vector<std::string> stray = StrayNamesIn(folder);
  for (int wait = 0; wait < 100 && !stray.empty() && stray.front().starts_with(".fuse_hidden");
       ++wait) {
    ::usleep(50'000);
    stray = StrayNamesIn(folder);
  }
  return stray;
}

class ReplaceOn : public DriverTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    const std::string mount_point = temp_.File("mount");
    switch (GetParam().file_system) {
      case FileSystem::kNtfs3g:
        ntfs_ = std::make_unique<NtfsMount>(temp_.File("image"), mount_point);
        TENVIK_REQUIRE_MOUNT(*ntfs_);
        break;
      case FileSystem::kOverlay:
        for (size_t i = 0; i < 2; ++i) {
          temp_.Write("layers/lower/" + kLone[i], Content(kLone[i], "needle"));
        }
        overlay_ = std::make_unique<OverlayMount>(temp_.File("layers"), mount_point);
        TENVIK_REQUIRE_MOUNT(*overlay_);
        break;
      case FileSystem::kBindfs:
        bindfs_ = std::make_unique<FuseMount>(temp_.File("backing"), mount_point);
        TENVIK_REQUIRE_MOUNT(*bindfs_);
        break;
      case FileSystem::kSshfs:
        sshfs_ =
            std::make_unique<SshfsMount>(temp_.File("sshfs"), temp_.File("backing"), mount_point);
        TENVIK_REQUIRE_MOUNT(*sshfs_);
        break;
    }
    // Listed (its status read, and kept by a FUSE mount's cache for a
    // moment), then given its second name; first in the run, so that
    // nothing the run did before asked its status afresh.
    temp_.Write(std::string("mount/") + kLinked, Content(kLinked, "needle"));
    struct stat listed {};
    ASSERT_EQ(::stat(Shown(kLinked).c_str(), &listed), 0);
    fs::create_hard_link(Shown(kLinked), Shown(kSecondName));
    AddEntry(Shown(kLinked));
    for (const std::string& name : kLone) {
      if (!fs::exists(Shown(name))) temp_.Write("mount/" + name, Content(name, "needle"));
      AddEntry(Shown(name));
    }
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(temp_.File("mount/undo/undo_list.txt").c_str()), 1);
  }
  std::string Shown(const std::string& name) const { return temp_.File("mount/" + name); }
  // sshfs shows every file with one name (SFTP tells no link counts), and
  // a change time that is its modification time.
  static bool ShowsLinks() { return GetParam().file_system != FileSystem::kSshfs; }
  static bool KeepsChangeTimes() { return GetParam().file_system != FileSystem::kSshfs; }
  std::vector<std::string> Named() const {
    std::vector<std::string> names = {kLinked};
    names.insert(names.end(), kLone.begin(), kLone.end());
    return names;
  }
  // The run the row asks for: the answer, the matches replaced.
  int32_t Replace(int32_t safe_copy = 1) {
    const Reading reading = GetParam().reading;
    WorkerThreads workers(reading == Reading::kAhead ? 3 : 0);
    return api::ReplaceBlock("pin", 1, 0, 0, reading == Reading::kWithReview ? 1 : 0, safe_copy, 0,
                             0, 0, 0, 0, 0);
  }
  // Everything but `except` holds its new content.
  void ExpectReplaced(const std::string& except = "") {
    for (const std::string& name : Named()) {
      if (name == except) continue;
      EXPECT_TRUE(SameBytes(ReadAfresh(Shown(name)), Content(name, "pin"))) << name;
    }
    if (ShowsLinks()) {
      EXPECT_TRUE(SameBytes(ReadAfresh(Shown(kSecondName)), ReadAfresh(Shown(kLinked))))
          << "the second name split off";
    } else {
      // Replaced as a file of its own, as any program's save there does.
      EXPECT_TRUE(SameBytes(ReadAfresh(Shown(kSecondName)), Content(kLinked, "needle")));
    }
  }

  // Each unmounted before the test's folders go.
  std::unique_ptr<NtfsMount> ntfs_;
  std::unique_ptr<OverlayMount> overlay_;
  std::unique_ptr<FuseMount> bindfs_;
  std::unique_ptr<SshfsMount> sshfs_;
};

TEST_P(ReplaceOn, ReplaceAndUndoAreExact) {
  if (GetParam().file_system == FileSystem::kOverlay) {
    ASSERT_TRUE(fs::exists(temp_.File("layers/lower/a0.txt")));
    ASSERT_FALSE(fs::exists(temp_.File("layers/upper/a0.txt"))) << "not of the lower layer";
  }
  EXPECT_EQ(Replace(), kMatchesPerFile * static_cast<int32_t>(Named().size()));
  ExpectReplaced();
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
  if (ShowsLinks()) {
    EXPECT_EQ(fs::hard_link_count(Shown(kLinked)), 2u);
  }

  EXPECT_EQ(UndoEverything(), 0);
  for (const std::string& name : Named()) {
    EXPECT_TRUE(SameBytes(ReadAfresh(Shown(name)), Content(name, "needle"))) << name;
  }
  EXPECT_TRUE(SameBytes(ReadAfresh(Shown(kSecondName)), Content(kLinked, "needle")));
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
  EXPECT_EQ(StrayNamesLeftIn(temp_.File("mount")), std::vector<std::string>());
}

// Where names cannot be swapped (ntfs-3g), a second name holds the
// original while the new content is renamed over it: the descriptor that
// checked the original is moved to that name first, so the file system
// has no open file to hide.
TEST_P(ReplaceOn, NoNameIsHiddenAsTheFileIsRenamedOver) {
  if (!ShowsLinks()) {
    GTEST_SKIP() << "sshfs shows each name of a file as a file of its own: the original stays "
                    "held by the descriptor it was checked through, and is hidden meanwhile";
  }
  const std::string path = Shown("a2.txt");
  std::vector<std::string> right_after;
  {
    FailingFileOps ops;
    ops.At(Call::Rename, When::kAfter, path,
           [&] { right_after = StrayNamesIn(temp_.File("mount")); });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  ASSERT_FALSE(right_after.empty()) << "no rename over the file";
  for (const std::string& name : right_after) {
    EXPECT_FALSE(name.starts_with(".fuse_hidden")) << name;
  }
  ExpectReplaced();
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// Another program that holds a file open while it is replaced (a viewer,
// `tail -f`): the file system may keep the original under a hidden name
// for it, which is no program's link; the file is replaced, and the other
// program goes on reading what it opened. With undo off too.
TEST_P(ReplaceOn, AFileHeldOpenByAnotherProgramIsReplaced) {
  const std::string path = Shown("a1.txt");
  const int theirs = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(theirs, 0);
  EXPECT_EQ(Replace(0), kMatchesPerFile * static_cast<int32_t>(Named().size()));
  ExpectReplaced();
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
  char bytes[64] = {};
  const ssize_t got = ::pread(theirs, bytes, sizeof bytes, 0);
  EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<size_t>(got) : 0),
            Content("a1.txt", "needle"));
  ::close(theirs);
}

// Another program links a name to the file right before the rename: the
// rename would split it from that name, so the file is left as it is, the
// other program's name still on it, and told.
TEST_P(ReplaceOn, AnotherProgramsLinkIsStillTold) {
  if (!ShowsLinks()) GTEST_SKIP() << "sshfs shows no links: none can be told there";
  const std::string path = Shown("a2.txt");
  const std::string theirs = Shown("theirs.txt");
  {
    FailingFileOps ops;
    ops.At(Call::Rename, When::kBefore, path, [&] { fs::create_hard_link(path, theirs); });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  EXPECT_TRUE(SameBytes(ReadAfresh(path), Content("a2.txt", "needle")));
  EXPECT_TRUE(fs::equivalent(path, theirs)) << "their name was split off";
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read (a name was linked to it or "
                                       "removed); it was left unchanged"),
            std::string::npos)
      << ErrorLogText();
  ExpectReplaced("a2.txt");
  EXPECT_EQ(ErrorRecordCount(), 1) << ErrorLogText();
}

// Another program appends to the file right before the rename: what it
// wrote stays, and the file is told.
TEST_P(ReplaceOn, AnotherProgramsWriteIsStillTold) {
  const std::string path = Shown("a0.txt");
  {
    FailingFileOps ops;
    ops.At(Call::Rename, When::kBefore, path, [&] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      ASSERT_EQ(::write(fd, "theirs\n", 7), 7);
      ::close(fd);
    });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  EXPECT_TRUE(SameBytes(ReadAfresh(path), Content("a0.txt", "needle") + "theirs\n"));
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read ("), std::string::npos)
      << ErrorLogText();
  ExpectReplaced("a0.txt");
}

// Another program writes the file, at its size, and sets its times back,
// right before the writer opens it (on an overlay, a file of the lower
// layer): only the change time tells, and the content the writer then
// reads proves it; where the file system keeps no change time of its own
// (sshfs), only the content tells.
TEST_P(ReplaceOn, AWriteThatKeepsSizeAndTimeIsStillTold) {
  const std::string path = Shown("a0.txt");
  const std::string theirs = Content("a0.txt", "NEEDLE");
  // An hour old, so that its times alone would not call for a proof by
  // content where the change time goes with them (sshfs).
  const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), hour_ago, 0), 0);
  {
    FailingFileOps ops;
    ops.AtOpenFor(O_WRONLY, path, [&] {
      ChangeBehindTheRun(path, KeepsChangeTimes() ? Change::kTimeSetBack : Change::kTimesSetBack,
                         theirs);
    });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  EXPECT_TRUE(SameBytes(ReadAfresh(path), theirs));
  const std::string reason = KeepsChangeTimes() ? "its change time differs" : "its content differs";
  EXPECT_NE(ErrorLogText().find(path + " has changed since it was read (" + reason),
            std::string::npos)
      << ErrorLogText();
  ExpectReplaced("a0.txt");
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, ReplaceOn,
    ::testing::Values(Row{"Ntfs3g_3_threads", FileSystem::kNtfs3g, Reading::kAhead},
                      Row{"Ntfs3g_0_threads", FileSystem::kNtfs3g, Reading::kOnItsThread},
                      Row{"Ntfs3g_review", FileSystem::kNtfs3g, Reading::kWithReview},
                      Row{"Overlay_3_threads", FileSystem::kOverlay, Reading::kAhead},
                      Row{"Overlay_0_threads", FileSystem::kOverlay, Reading::kOnItsThread},
                      Row{"Overlay_review", FileSystem::kOverlay, Reading::kWithReview},
                      Row{"Bindfs_3_threads", FileSystem::kBindfs, Reading::kAhead},
                      Row{"Bindfs_0_threads", FileSystem::kBindfs, Reading::kOnItsThread},
                      Row{"Bindfs_review", FileSystem::kBindfs, Reading::kWithReview},
                      Row{"Sshfs_3_threads", FileSystem::kSshfs, Reading::kAhead},
                      Row{"Sshfs_0_threads", FileSystem::kSshfs, Reading::kOnItsThread},
                      Row{"Sshfs_review", FileSystem::kSshfs, Reading::kWithReview}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
