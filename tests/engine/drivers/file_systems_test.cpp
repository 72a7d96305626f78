// Replace and Undo on the file systems people keep files on, one row each,
// with the run reading ahead on 3 worker threads, on its calling thread
// alone, and with review: an NTFS drive through ntfs-3g (a loop image), an
// overlay over local folders (files of its lower layer and of its upper
// one, mounted in a mount namespace of the test's own), bindfs, sshfs, and
// a USB stick's FAT32 or exFAT through fusefat, exfat-fuse and the kernel's
// own drivers, each with a file given a second name through the mount
// right before the run where the file system makes links. Each does
// something by itself that no other program did: ntfs-3g, bindfs, sshfs
// and the FAT drivers swap no names, and the FUSE ones keep a file renamed
// over while open under a hidden name; an overlay copies a file of its
// lower layer up, at a new change time, as it is first opened for writing;
// a FUSE mount keeps a change time of its own for a moment after a link
// made through it; sshfs shows no second names, an inode number of its own
// for each name and no change time of its own; FAT keeps times in 2 s
// steps, makes no links, and fusefat shows a file it renamed away at
// another modification time than it had. None of these refuses a file,
// and another program's write there is still told, and its link wherever
// the file system shows links.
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
#include "platform/file_status.h"
#include "support/failing_file_ops.h"
#include "support/fat_mount.h"
#include "support/fuse_mount.h"
#include "support/ntfs_mount.h"
#include "support/other_writer.h"
#include "support/overlay_mount.h"
#include "support/same_bytes.h"
#include "support/sshfs_mount.h"
#include "support/worker_threads_env.h"
#include "writers/file_change.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

enum class FileSystem {
  kNtfs3g,
  kOverlay,
  kBindfs,
  kSshfs,
  kFusefat,
  kExfatFuse,
  kKernelVfat,
  kKernelExfat,
};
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

// Waits until neither time of the file is recent enough for a write to
// hide in it (see TimesMayHideAWrite), as a file a user replaces mostly is.
void WaitUntilItsTimesTell(const std::string& path) {
  for (int wait = 0; wait < 100; ++wait) {
    platform::FileStatus status;
    ASSERT_TRUE(platform::StatPathNoFollow(path, status));
    if (!writers::TimesMayHideAWrite(status)) return;
    ::usleep(100'000);
  }
  FAIL() << path << " stays younger than its file system's coarsest times";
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
      case FileSystem::kFusefat:
      case FileSystem::kExfatFuse:
      case FileSystem::kKernelVfat:
      case FileSystem::kKernelExfat:
        fat_ = std::make_unique<FatMount>(FatDriverOf(GetParam().file_system), temp_.File("image"),
                                          mount_point);
        TENVIK_REQUIRE_MOUNT(*fat_);
        break;
    }
    // Listed (its status read, and kept by a FUSE mount's cache for a
    // moment), then given its second name; first in the run, so that
    // nothing the run did before asked its status afresh.
    temp_.Write(std::string("mount/") + kLinked, Content(kLinked, "needle"));
    struct stat listed {};
    ASSERT_EQ(::stat(Shown(kLinked).c_str(), &listed), 0);
    if (MakesLinks()) fs::create_hard_link(Shown(kLinked), Shown(kSecondName));
    AddEntry(Shown(kLinked));
    for (const std::string& name : kLone) {
      if (!fs::exists(Shown(name))) temp_.Write("mount/" + name, Content(name, "needle"));
      AddEntry(Shown(name));
    }
    // Older than the run, as a stick's files mostly are: fusefat shows a
    // file it renamed away at a modification time of the rename's.
    if (Fat()) {
      const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      for (const std::string& name : Named()) {
        ASSERT_EQ(::utimensat(AT_FDCWD, Shown(name).c_str(), hour_ago, 0), 0) << name;
      }
    }
    SetFind("needle");
    // The undo folder on the mount too, but on fusefat, which opens no file
    // for appending (EPERM), as the undo list is written: a user's data
    // folder lies on the disk the home folder is on.
    const bool undo_on_the_mount = GetParam().file_system != FileSystem::kFusefat;
    ASSERT_EQ(api::SetUndoFile(
                  temp_.File(undo_on_the_mount ? "mount/undo/undo_list.txt" : "undo/undo_list.txt")
                      .c_str()),
              1);
  }
  std::string Shown(const std::string& name) const { return temp_.File("mount/" + name); }
  static bool Fat() {
    switch (GetParam().file_system) {
      case FileSystem::kFusefat:
      case FileSystem::kExfatFuse:
      case FileSystem::kKernelVfat:
      case FileSystem::kKernelExfat: return true;
      default: return false;
    }
  }
  static FatDriver FatDriverOf(FileSystem file_system) {
    switch (file_system) {
      case FileSystem::kExfatFuse: return FatDriver::kExfatFuse;
      case FileSystem::kKernelVfat: return FatDriver::kKernelVfat;
      case FileSystem::kKernelExfat: return FatDriver::kKernelExfat;
      default: return FatDriver::kFusefat;
    }
  }
  // FAT makes no links; sshfs makes them, but shows every file with one
  // name (SFTP tells no link counts), and a change time that is its
  // modification time, as the FUSE drivers of FAT do.
  static bool MakesLinks() { return !Fat(); }
  static bool ShowsLinks() { return MakesLinks() && GetParam().file_system != FileSystem::kSshfs; }
  static bool KeepsChangeTimes() {
    const FileSystem file_system = GetParam().file_system;
    return file_system != FileSystem::kSshfs && file_system != FileSystem::kFusefat &&
           file_system != FileSystem::kExfatFuse;
  }
  // Where a lease holds every writer, another program's open for writing
  // waits for the writer: none can write between its last check and its
  // rename.
  static bool LeaseHoldsWriters() {
    const FileSystem file_system = GetParam().file_system;
    return file_system == FileSystem::kOverlay || file_system == FileSystem::kKernelVfat ||
           file_system == FileSystem::kKernelExfat;
  }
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
    } else if (MakesLinks()) {
      // Replaced as a file of its own, as any program's save there does.
      EXPECT_TRUE(SameBytes(ReadAfresh(Shown(kSecondName)), Content(kLinked, "needle")));
    }
  }

  // Each unmounted before the test's folders go.
  std::unique_ptr<NtfsMount> ntfs_;
  std::unique_ptr<OverlayMount> overlay_;
  std::unique_ptr<FuseMount> bindfs_;
  std::unique_ptr<SshfsMount> sshfs_;
  std::unique_ptr<FatMount> fat_;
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
  if (MakesLinks()) {
    EXPECT_TRUE(SameBytes(ReadAfresh(Shown(kSecondName)), Content(kLinked, "needle")));
  }
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
  EXPECT_EQ(StrayNamesLeftIn(temp_.File("mount")), std::vector<std::string>());
}

// Where names cannot be swapped (ntfs-3g), a second name holds the
// original while the new content is renamed over it: the descriptor that
// checked the original is moved to that name first, so the file system
// has no open file to hide.
TEST_P(ReplaceOn, NoNameIsHiddenAsTheFileIsRenamedOver) {
  if (!MakesLinks()) {
    GTEST_SKIP() << "FAT makes no second name: the original stays held by the descriptor it was "
                    "checked through, and is hidden meanwhile";
  }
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
  if (!MakesLinks()) GTEST_SKIP() << "FAT makes no links";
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
  if (GetParam().file_system == FileSystem::kFusefat) {
    GTEST_SKIP() << "fusefat makes no file longer once it holds bytes (EPERM): no other program "
                    "can append there";
  }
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

// Another program writes the file at its size and sets its times back
// between the writer's last check and its rename: where no lease keeps it
// out, only what the rename displaced can tell, by its content. What the
// other program wrote survives, in the file or in a copy the record names.
TEST_P(ReplaceOn, AWriteAtTheRenameThatKeepsSizeAndTimeIsKept) {
  if (LeaseHoldsWriters()) {
    GTEST_SKIP() << "a lease keeps the other program's open waiting until the rename is proved";
  }
  const std::string path = Shown("a3.txt");
  const std::string theirs = Content("a3.txt", "NEEDLE");
  // Old enough that its times would show any write but one set back.
  const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), hour_ago, 0), 0);
  WaitUntilItsTimesTell(path);
  bool written = false;
  {
    FailingFileOps ops;
    ops.At(Call::Rename, When::kBefore, path, [&] {
      ChangeBehindTheRun(path, Change::kTimesSetBack, theirs);
      written = true;
    });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  ASSERT_TRUE(written) << "the moment never came";
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path + " has changed since it was read (its content differs)"),
            std::string::npos)
      << log;
  std::vector<std::string> holding;
  if (SameBytes(ReadAfresh(path), theirs)) holding.push_back(path);
  for (const std::string& name : StrayNamesIn(temp_.File("mount"))) {
    const std::string kept = Shown(name);
    if (name.starts_with(".tenvik_kept_") && SameBytes(ReadAfresh(kept), theirs)) {
      EXPECT_NE(log.find("is kept in " + kept), std::string::npos) << log;
      holding.push_back(kept);
    }
  }
  EXPECT_EQ(holding.size(), 1u) << "their write is lost, or kept twice";
  ExpectReplaced("a3.txt");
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
                      Row{"Sshfs_review", FileSystem::kSshfs, Reading::kWithReview},
                      Row{"Fusefat_3_threads", FileSystem::kFusefat, Reading::kAhead},
                      Row{"Fusefat_0_threads", FileSystem::kFusefat, Reading::kOnItsThread},
                      Row{"Fusefat_review", FileSystem::kFusefat, Reading::kWithReview},
                      Row{"ExfatFuse_3_threads", FileSystem::kExfatFuse, Reading::kAhead},
                      Row{"ExfatFuse_0_threads", FileSystem::kExfatFuse, Reading::kOnItsThread},
                      Row{"ExfatFuse_review", FileSystem::kExfatFuse, Reading::kWithReview},
                      Row{"KernelVfat_3_threads", FileSystem::kKernelVfat, Reading::kAhead},
                      Row{"KernelVfat_0_threads", FileSystem::kKernelVfat, Reading::kOnItsThread},
                      Row{"KernelVfat_review", FileSystem::kKernelVfat, Reading::kWithReview},
                      Row{"KernelExfat_3_threads", FileSystem::kKernelExfat, Reading::kAhead},
                      Row{"KernelExfat_0_threads", FileSystem::kKernelExfat, Reading::kOnItsThread},
                      Row{"KernelExfat_review", FileSystem::kKernelExfat, Reading::kWithReview}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing

namespace tenvik::testing {
namespace {

struct LowerLinkRow {
  const char* label;
  int threads;       // the run's worker threads
  bool both_listed;  // the second name is on the scan list too
};
void PrintTo(const LowerLinkRow& row, std::ostream* os) { *os << row.label; }

// A file of an overlay's lower layer with a second name there, as the
// layers of a container image keep hard links: the overlay copies the one
// name opened for writing up as a file of its own, with one name. The
// file is replaced all the same (the record says that its other name, kept
// apart, still holds the earlier content), and Undo puts it back exactly.
class LowerLayerLink : public DriverTest, public ::testing::WithParamInterface<LowerLinkRow> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    temp_.Write("layers/lower/first.txt", Content("first.txt", "needle"));
    fs::create_hard_link(temp_.File("layers/lower/first.txt"),
                         temp_.File("layers/lower/second.txt"));
    overlay_ = std::make_unique<OverlayMount>(temp_.File("layers"), temp_.File("mount"));
    TENVIK_REQUIRE_MOUNT(*overlay_);
    ASSERT_EQ(fs::hard_link_count(Shown("first.txt")), 2u) << "no second name in the lower layer";
    AddEntry(Shown("first.txt"));
    if (GetParam().both_listed) AddEntry(Shown("second.txt"));
    temp_.Write("mount/alone.txt", Content("alone.txt", "needle"));
    AddEntry(Shown("alone.txt"));
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }
  std::string Shown(const std::string& name) const { return temp_.File("mount/" + name); }
  std::vector<std::string> Listed() const {
    if (GetParam().both_listed) return {"first.txt", "second.txt", "alone.txt"};
    return {"first.txt", "alone.txt"};
  }
  // The content under `name` with `word` in it: the second name holds the first's.
  static std::string ContentOf(const std::string& name, const char* word) {
    return Content(name == "second.txt" ? "first.txt" : name, word);
  }
  std::string KeptApart(const std::string& name) const {
    return Shown(name) +
           " had another name in the overlay's lower layer, which the overlay keeps apart from "
           "it once it is written: that name still holds the earlier content";
  }

  std::unique_ptr<OverlayMount> overlay_;
};

TEST_P(LowerLayerLink, IsCopiedUpReplacedAndUndoneExactly) {
  int32_t replaced = 0;
  {
    WorkerThreads workers(GetParam().threads);
    replaced = api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  EXPECT_EQ(replaced, kMatchesPerFile * static_cast<int32_t>(Listed().size()));
  for (const std::string& name : Listed()) {
    EXPECT_TRUE(SameBytes(ReadFile(Shown(name)), ContentOf(name, "pin"))) << name;
  }
  const std::string log = ErrorLogText();
  EXPECT_EQ(log.find("has changed since it was read"), std::string::npos) << log;
  EXPECT_NE(log.find(KeptApart("first.txt")), std::string::npos) << log;
  if (GetParam().both_listed) {
    EXPECT_NE(log.find(KeptApart("second.txt")), std::string::npos) << log;
  } else {
    EXPECT_TRUE(SameBytes(ReadFile(Shown("second.txt")), Content("first.txt", "needle")));
  }
  EXPECT_EQ(log.find(Shown("alone.txt")), std::string::npos) << log;
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("layers/lower/first.txt")),
                        Content("first.txt", "needle")))
      << "the lower layer was written";

  const int records = ErrorRecordCount();
  EXPECT_EQ(UndoEverything(), 0);
  for (const char* name : {"first.txt", "second.txt", "alone.txt"}) {
    EXPECT_TRUE(SameBytes(ReadFile(Shown(name)), ContentOf(name, "needle"))) << name;
  }
  EXPECT_EQ(ErrorRecordCount(), records) << ErrorLogText();
  EXPECT_EQ(StrayNamesIn(temp_.File("mount")), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, LowerLayerLink,
    ::testing::Values(LowerLinkRow{"one_name_listed_0_threads", 0, false},
                      LowerLinkRow{"one_name_listed_3_threads", 3, false},
                      LowerLinkRow{"both_names_listed_0_threads", 0, true},
                      LowerLinkRow{"both_names_listed_3_threads", 3, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
