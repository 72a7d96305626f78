/*
 * Checks FilePath, which splits a path into folder, name, base and extension. It reads the file's
 * status, judges type and text by name, spots trash folders, and creates missing parent folders.
 * It loads a file's bytes into a reused buffer in blocks and finds the first control character. A
 * load can be ended through an interrupt hook, is stamped with the status of the file read, and
 * records why it failed. Setting a new path drops the cached status, the content and the stamp.
 * FailingFileOps and SizedFileOps take the place of the platform's file calls through
 * ScopedFileOps for the scope of a test, to make calls fail or fake a size.
 */
#include "files/file_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/file_item.h"
#include "platform/file_status.h"
#include "support/failing_file_ops.h"
#include "support/fuse_mount.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::FuseMount;
using testing::TempDir;

// given is passed to the constructor; the other fields are the expected stored path and parts.
struct PathCase {
  const char* given;
  const char* stored;
  const char* folder;
  const char* name;
  const char* base;
  const char* extension;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.given; }

class FilePathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(FilePathParts, SplitsThePath) {
  const PathCase& c = GetParam();
  FilePath path(c.given);
  EXPECT_EQ(path.path(), c.stored);
  EXPECT_EQ(path.folder(), c.folder);
  EXPECT_EQ(path.name(), c.name);
  EXPECT_EQ(path.base_name(), c.base);
  EXPECT_EQ(path.extension(), c.extension);
}

// Repeated slashes collapse, the root's folder is "/", and a bare name has an empty folder. The
// last dot splits base from extension, so ".hidden" has an empty base and the extension "hidden".
INSTANTIATE_TEST_SUITE_P(
    Table, FilePathParts,
    ::testing::Values(
        PathCase{"/dir//sub/file.txt", "/dir/sub/file.txt", "/dir/sub", "file.txt", "file", "txt"},
        PathCase{"/boot.ini", "/boot.ini", "/", "boot.ini", "boot", "ini"},
        // A dot in a folder counts when the name has none.
        PathCase{"/x.y/readme", "/x.y/readme", "/x.y", "readme", "readme", "y/readme"},
        // A backslash is an ordinary character of a name.
        PathCase{"/a\\b/c d.\"q\"", "/a\\b/c d.\"q\"", "/a\\b", "c d.\"q\"", "c d", "\"q\""},
        PathCase{"name.tar.gz", "name.tar.gz", "", "name.tar.gz", "name.tar", "gz"},
        PathCase{"/a/.hidden", "/a/.hidden", "/a", ".hidden", "", "hidden"}));

TEST(FilePath, EmptyTextChangesNothing) {
  FilePath path("/a/b.txt");
  // Empty or null text answers 0 and keeps the old path.
  EXPECT_EQ(path.SetPath(""), 0);
  EXPECT_EQ(path.SetPath(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(path.path(), "/a/b.txt");
  // SetPathN takes only the first 8 characters: "/c/d.txt" is exactly 8, so "XYZ" is dropped and
  // the answer is 1.
  EXPECT_EQ(path.SetPathN("/c/d.txtXYZ", 8), 1);
  EXPECT_EQ(path.path(), "/c/d.txt");
}

TEST(FilePath, ReadsInformationAndForgetsItWithANewPath) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "hello");
  FilePath path(file);
  // Info answers 1 once the status is read and fills size, times and attributes.
  ASSERT_EQ(path.Info(), 1);
  EXPECT_EQ(path.size(), 5u);
  EXPECT_GT(path.write_time(), 0u);
  EXPECT_GT(path.creation_time(), 0u);
  EXPECT_EQ(path.attributes() & platform::kAttrFolder, 0u);
  EXPECT_EQ(path.Exists(), 1);
  EXPECT_EQ(path.IsFile(), 1);
  EXPECT_EQ(path.IsFolder(), 0);
  path.SetPath(dir.File("missing.txt"));
  // The new path forgets the old status: the size is 0 even before Info is called. Info answers 0
  // for a file that does not exist.
  EXPECT_EQ(path.size(), 0u);
  EXPECT_EQ(path.Info(), 0);
  EXPECT_EQ(path.Exists(), 0);
}

// None of these paths exists, so each answer comes from the name alone. "page.HTML" shows that the
// extension matches whatever its case.
TEST(FilePath, TypeAndTextTestComeFromTheNameOnly) {
  FilePath text("/nowhere/notes.txt");
  EXPECT_EQ(text.IsText(), 1);
  EXPECT_EQ(text.Type(), 1);
  ASSERT_NE(text.type_name(), nullptr);
  EXPECT_EQ(text.Icon(), 1);
  EXPECT_GT(text.icon_index(), 0);
  // The whole name counts: "readme" is a README document, whatever the folder.
  EXPECT_EQ(FilePath("/nowhere/x.y/readme").IsText(), 1);
  EXPECT_EQ(FilePath("/nowhere/x.y/data").IsText(), 0);
  EXPECT_EQ(FilePath("/nowhere/picture.png").IsText(), 0);
  EXPECT_EQ(FilePath("/nowhere/page.HTML").IsText(), 1);
}

TEST(FilePath, TrashFolders) {
  const std::string uid = std::to_string(::getuid());
  // The user's trash folder under XDG_DATA_HOME counts. So do a volume's .Trash-<uid> and
  // .Trash/<uid> folders. A "Trash" or "Recycled" folder elsewhere does not count. The variable is
  // process-wide, so it is unset again at the end.
  setenv("XDG_DATA_HOME", "/home/u/.local/share", 1);
  EXPECT_EQ(FilePath("/home/u/.local/share/Trash/files/x.txt").IsInRecycleBin(), 1);
  EXPECT_EQ(FilePath("/media/v/.Trash-" + uid + "/files/x.txt").IsInRecycleBin(), 1);
  EXPECT_EQ(FilePath("/media/v/.Trash/" + uid + "/files/x.txt").IsInRecycleBin(), 1);
  EXPECT_EQ(FilePath("/home/u/data/Trash/x.txt").IsInRecycleBin(), 0);
  EXPECT_EQ(FilePath("/home/u/Recycled/x.txt").IsInRecycleBin(), 0);
  unsetenv("XDG_DATA_HOME");
}

TEST(FilePath, CreatesMissingFolders) {
  TempDir dir;
  FilePath path(dir.File("a/b/c/file.txt"));
  EXPECT_EQ(path.CreateFolders(), 1);
  EXPECT_EQ(FilePath(dir.File("a/b/c")).IsFolder(), 1);
  FailingFileOps ops;
  // The first mkdir fails, so CreateFolders answers 0.
  ops.FailNth(FailingFileOps::Call::Mkdir, 1, EACCES);
  platform::ScopedFileOps scoped(ops);
  EXPECT_EQ(FilePath(dir.File("x/y.txt")).CreateFolders(), 0);
}

// Shared by both hooks; each test sets it to 0 before the load.
int g_polls = 0;
int32_t CountPoll() {
  ++g_polls;
  return 0;
}
// Answers 0 on the first call and 1 from the second on, which stops the load.
int32_t StopAtSecondAsk() { return ++g_polls >= 2 ? 1 : 0; }

// 120,000 bytes make two full blocks of 50,000 and a tail of 20,000.
TEST(FilePath, LoadsInBlocksPollingAfterEveryFullBlock) {
  TempDir dir;
  std::string bytes(120'000, 'x');
  bytes[0] = '\x01';
  FilePath path(dir.Write("big.bin", bytes));
  // The counters are shared by every FilePath, so they are reset so that the poll count starts
  // from zero.
  FilePath::throttle_counters().Reset();
  g_polls = 0;
  path.SetInterruptHook(&CountPoll);
  ASSERT_EQ(path.Load(), 120'000);
  // Two full blocks, two polls: the hook is asked at every second poll.
  EXPECT_EQ(g_polls, 1);
  EXPECT_EQ(path.content(), bytes);
  // The content is followed by a NUL past its last byte.
  EXPECT_EQ(path.content().data()[120'000], '\0');
  // The first byte is 0x01, so a control character is found at position 0.
  EXPECT_EQ(path.ControlCharacterPosition(), 0);
}

TEST(FilePath, InterruptedOrFailedLoadLeavesNoContent) {
  TempDir dir;
  FilePath path(dir.Write("big.txt", std::string(250'000, 'y')));
  FilePath::throttle_counters().Reset();
  g_polls = 0;
  path.SetInterruptHook(&StopAtSecondAsk);
  // 250,000 bytes are five full blocks, so the hook is asked often enough to reach its second call
  // and stop the load.
  EXPECT_EQ(path.Load(), -1);
  EXPECT_FALSE(path.HasContent());

  FailingFileOps ops;
  // The second read fails partway, and the bytes read so far are dropped with the rest.
  ops.FailNth(FailingFileOps::Call::Read, 2);
  platform::ScopedFileOps scoped(ops);
  FilePath other(dir.File("big.txt"));
  EXPECT_EQ(other.Load(), -1);
  EXPECT_FALSE(other.HasContent());
}

TEST(FilePath, EmptyMissingAndSpecialFiles) {
  TempDir dir;
  FilePath empty(dir.Write("empty.txt", ""));
  // An empty file answers 0 and leaves no content, so no control character is found (-1). A
  // missing file, a FIFO and a folder each answer -1.
  EXPECT_EQ(empty.Load(), 0);
  EXPECT_FALSE(empty.HasContent());
  EXPECT_EQ(empty.ControlCharacterPosition(), -1);
  EXPECT_EQ(FilePath(dir.File("none.txt")).Load(), -1);
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FilePath(fifo).Load(), -1);  // never opened, so never blocks
  EXPECT_EQ(FilePath(dir.path().string()).Load(), -1);
}

TEST(FilePath, FindsTheFirstControlCharacterAnywhere) {
  TempDir dir;
  struct Case {
    size_t size;
    size_t at;  // where the control byte goes; size for none
    char byte;
  };
  // Control bytes sit at, just below and just above positions 16, 32 and 64, and at the last byte.
  // The sizes are below and above those marks. Where at equals size, no control byte is placed and
  // -1 is expected.
  const Case cases[] = {{40, 15, '\x01'},   {40, 16, '\x1F'},  {40, 31, '\0'},   {40, 39, '\x0B'},
                        {70, 64, '\x1B'},   {70, 70, 0},       {5, 4, '\x02'},   {33, 32, '\x0C'},
                        {200, 63, '\x01'},  {200, 64, '\x0E'}, {200, 127, '\0'}, {200, 150, '\x1F'},
                        {200, 199, '\x08'}, {256, 256, 0}};
  for (const Case& c : cases) {
    // Bytes that are not control characters all around: text, TAB, CR, LF, DEL, high bytes.
    std::string bytes;
    // The eight filler bytes repeat in turn.
    for (size_t i = 0; i < c.size; ++i) bytes.push_back("a\t\r\n\x7F\x80\xFF "[i % 8]);
    if (c.at < c.size) bytes[c.at] = c.byte;
    FilePath path(dir.Write("c.txt", bytes));
    ASSERT_EQ(path.Load(), static_cast<int64_t>(c.size));
    const int64_t expected = c.at < c.size ? static_cast<int64_t>(c.at) : -1;
    EXPECT_EQ(path.ControlCharacterPosition(), expected) << "size " << c.size << " at " << c.at;
  }
}

// The longer file's size: a heap buffer, or one of whole huge pages.
class ReusedBuffer : public ::testing::TestWithParam<size_t> {};

TEST_P(ReusedBuffer, OnePathLoadingFileAfterFileHoldsOnlyTheLastOnesBytes) {
  // The load buffer is reused: a shorter file after a longer one must not
  // show the longer one's tail, and its NUL must follow its own last byte.
  TempDir dir;
  const size_t size = GetParam();
  std::string longer(size, 'L');
  // The 'M' halfway makes the longer file uneven, so content read at a wrong offset would differ
  // from it.
  longer[size / 2] = 'M';
  const std::string shorter = "short\x01";
  const std::string longer_path = dir.Write("long.txt", longer);
  const std::string shorter_path = dir.Write("short.txt", shorter);
  FilePath path(longer_path);
  ASSERT_EQ(path.Load(), static_cast<int64_t>(size));
  // SetPath drops the loaded content before the next load.
  ASSERT_EQ(path.SetPath(shorter_path), 1);
  EXPECT_FALSE(path.HasContent());
  ASSERT_EQ(path.Load(), 6);
  EXPECT_EQ(path.content(), shorter);
  EXPECT_EQ(path.content().data()[6], '\0');
  // The control byte is the sixth of "short\x01", so its position is 5.
  EXPECT_EQ(path.ControlCharacterPosition(), 5);
  // Loading the longer file again, twice, has the buffer take back the full size each time.
  for (int twice = 0; twice < 2; ++twice) {
    ASSERT_EQ(path.SetPath(longer_path), 1);
    ASSERT_EQ(path.Load(), static_cast<int64_t>(size));
    EXPECT_EQ(path.content(), longer);
    EXPECT_EQ(path.content().data()[size], '\0');
  }
  path.DropContent();
  EXPECT_FALSE(path.HasContent());
  EXPECT_TRUE(path.content().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReusedBuffer,
                         ::testing::Values(size_t{130'000}, size_t{5'000'000},
                                           size_t{(4u << 20) - 1}));

TEST(FilePath, ALoadIsStampedWithTheFileItWasReadFrom) {
  TempDir dir;
  const std::string file = dir.Write("s.txt", "content");
  FilePath path(file);
  EXPECT_FALSE(path.load_stamp()) << "nothing loaded yet";
  ASSERT_EQ(path.Load(), 7);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const std::optional<platform::FileStamp> stamp = path.load_stamp();
  ASSERT_TRUE(stamp);
  // The stamp holds the inode and the modify and change times, to the nanosecond, that stat
  // reports for the file loaded.
  EXPECT_EQ(stamp->id.inode, st.st_ino);
  EXPECT_EQ(stamp->modified.seconds, st.st_mtim.tv_sec);
  EXPECT_EQ(stamp->modified.nanoseconds, static_cast<uint32_t>(st.st_mtim.tv_nsec));
  EXPECT_EQ(stamp->changed.seconds, st.st_ctim.tv_sec);
  EXPECT_EQ(stamp->changed.nanoseconds, static_cast<uint32_t>(st.st_ctim.tv_nsec));

  // Each load stamps anew: another file now under the name.
  const std::string other = dir.Write("other.txt", "CONTENT");
  // The rename puts a different inode under the same name, so the next load's stamp must differ.
  ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
  ASSERT_EQ(path.Load(), 7);
  ASSERT_TRUE(path.load_stamp());
  EXPECT_NE(path.load_stamp()->id.inode, stamp->id.inode);
  path.DropContent();
  // Dropping the content drops the stamp. A new path drops it as well, even after a load.
  EXPECT_FALSE(path.load_stamp()) << "no content, no stamp";
  ASSERT_EQ(path.Load(), 7);
  ASSERT_EQ(path.SetPath(file), 1);
  EXPECT_FALSE(path.load_stamp());
}

// A FUSE mount keeps a file's status for a moment (bindfs: a second), and
// a second name linked to the file through the mount leaves what it kept
// as it was: one name, the earlier change time. A load reads the status
// past that cache, as the writer's check before a rewrite does, so that
// the two compare alike, and a run sees both names.
TEST(FilePath, OnAFuseMountALoadIsStampedPastTheAttributeCache) {
  TempDir dir;
  FuseMount mount(dir.File("backing"), dir.File("mount"));
  TENVIK_REQUIRE_MOUNT(mount);
  const std::string file = dir.Write("mount/s.txt", "content");
  struct stat listed {};
  ASSERT_EQ(::stat(file.c_str(), &listed), 0);
  ASSERT_EQ(::link(file.c_str(), dir.File("mount/second.txt").c_str()), 0);
  FilePath path(file);
  // Asks later loads to read the status past the mount's attribute cache.
  path.StampLoadsPastTheCache();  // as a run that rewrites does
  const FilePath::LoadStatus status = path.StatForLoad();
  ASSERT_EQ(path.LoadWith(status), 7);
  platform::FileStatus now;
  ASSERT_TRUE(platform::StatPath(file, now));
  // Two links show that the status was read past the cache, which would still hold one name.
  EXPECT_EQ(status.status.links, 2u);
  ASSERT_TRUE(path.load_stamp());
  EXPECT_TRUE(*path.load_stamp() == now.stamp())
      << "stamped with change time " << path.load_stamp()->changed.nanoseconds << " ns, not "
      << now.changed.nanoseconds;
}

// Every file seems `size` bytes long, and reads claim those bytes without
// writing them: a file of any size, loaded without its bytes ever being touched.
class SizedFileOps : public platform::FileOps {
 public:
  explicit SizedFileOps(uint64_t size) : size_(size) {}
  int Statx(int dirfd, const char* path, int flags, unsigned int mask,
            struct statx* out) override {
    const int result = FileOps::Statx(dirfd, path, flags, mask, out);
    // Only a successful status gets the faked size.
    if (result == 0) out->stx_size = size_;
    return result;
  }
  // Each read claims the whole request without writing it, so the buffer is never filled.
  ssize_t Read(int, void*, size_t size) override { return static_cast<ssize_t>(size); }

 private:
  uint64_t size_;
};

TEST(FilePath, TheLargestLoadIsOneByteBelowFourGibibytes) {
  TempDir dir;
  const std::string file = dir.Write("large.bin", "x");
  {
    // 4,294,967,294 bytes load, and the NUL lands at that index. One byte more is refused as
    // kTooLarge.
    SizedFileOps ops(4'294'967'294ull);
    platform::ScopedFileOps scoped(ops);
    FilePath path(file);
    ASSERT_EQ(path.Load(), 4'294'967'294ll);
    EXPECT_EQ(path.content().size(), 4'294'967'294ull);
    EXPECT_EQ(path.content().data()[4'294'967'294ull], '\0');
  }
  SizedFileOps ops(4'294'967'295ull);
  platform::ScopedFileOps scoped(ops);
  FilePath path(file);
  EXPECT_EQ(path.Load(), -1);
  EXPECT_EQ(path.load_failure(), LoadFailure::kTooLarge);
}

struct LoadFailureCase {
  const char* label;
  // out_of_resources is what LoadRanOutOfResources should answer for that error.
  int error;  // of the refused open
  bool out_of_resources;
};
void PrintTo(const LoadFailureCase& c, std::ostream* os) { *os << c.label; }

class LoadFailures : public ::testing::TestWithParam<LoadFailureCase> {};

TEST_P(LoadFailures, TellARunOutOfResourcesFromAFileThatCannotBeOpened) {
  TempDir dir;
  FilePath path(dir.Write("a.txt", "x"));
  FailingFileOps ops;
  // Opens of paths containing "a.txt" are refused with the case's errno.
  ops.RefusePathsContaining("a.txt", GetParam().error);
  platform::ScopedFileOps scoped(ops);
  EXPECT_EQ(path.Load(), -1);
  EXPECT_EQ(path.load_failure(), LoadFailure::kNotOpened);
  EXPECT_EQ(path.load_error(), GetParam().error);
  EXPECT_EQ(path.LoadRanOutOfResources(), GetParam().out_of_resources);
}

// EMFILE, ENFILE and ENOMEM mean the process or system ran short. EACCES and EIO are failures of
// the file itself.
INSTANTIATE_TEST_SUITE_P(Table, LoadFailures,
                         ::testing::Values(LoadFailureCase{"EMFILE", EMFILE, true},
                                           LoadFailureCase{"ENFILE", ENFILE, true},
                                           LoadFailureCase{"ENOMEM", ENOMEM, true},
                                           LoadFailureCase{"EACCES", EACCES, false},
                                           LoadFailureCase{"EIO", EIO, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FilePath, TabsAndLineEndsAreNotControlCharacters) {
  TempDir dir;
  // TAB, CR and LF are not counted, so this file has no control character.
  FilePath path(dir.Write("t.txt", "a\tb\r\nc\n"));
  ASSERT_EQ(path.Load(), 7);
  EXPECT_EQ(path.ControlCharacterPosition(), -1);
}

}  // namespace
}  // namespace tenvik
