// Replace and Undo on a FUSE mount (bindfs), as on a local disk: the mount
// swaps no names (a second link holds the original), reports link counts
// and change times through a cache that may lag behind, and grants
// leases that hold no writer going through the folder it shows. Files
// made, linked or given other permissions just before the run are
// replaced and put back like any other; a file rewritten in place that a
// writer on the far side appends to keeps what it wrote. An append there
// is placed by a size the mount may hold stale, so each block of the part
// of the new content that grows the file is appended right after a fresh
// look at the size, and a record tells what it saw added as a lower
// bound, and that what was added may have been written over.
#include "support/fuse_mount.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/in_place_rewrites.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr int kFiles = 8;
constexpr int kLines = 20'000;

std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }
std::string Lines(int i, const char* word) {
  std::string lines;
  for (int n = 0; n < (i == 0 ? kLines : 1); ++n) {
    lines += "file " + std::to_string(i) + " " + word + "\n";
  }
  return lines;
}

class OnAFuseMount : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    TENVIK_REQUIRE_MOUNT(mount_);
    // Made, and some linked and given other permissions, right before the run.
    for (int i = 0; i < kFiles; ++i) {
      AddFile("mount/" + Name(i), Lines(i, "needle"));
      if (i % 2 == 0) fs::create_hard_link(Shown(i), temp_.File("mount/link" + std::to_string(i)));
      if (i % 3 == 0) ::chmod(Shown(i).c_str(), 0640);
    }
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(temp_.File("mount/undo/undo_list.txt").c_str()), 1);
  }
  std::string Shown(int i) const { return temp_.File("mount/" + Name(i)); }
  std::string Behind(int i) const { return temp_.File("backing/" + Name(i)); }
  static int32_t Replace() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }

  FuseMount mount_{temp_.File("backing"), temp_.File("mount")};
};

TEST_F(OnAFuseMount, ReplaceAndUndoWorkAsOnADisk) {
  EXPECT_EQ(Replace(), kLines + kFiles - 1);  // the matches replaced
  EXPECT_EQ(ListOf(TV_RESULT_LIST).size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i)
    EXPECT_TRUE(SameBytes(ReadFile(Behind(i)), Lines(i, "pin"))) << i;
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();

  EXPECT_EQ(UndoEverything(), 0);
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_TRUE(SameBytes(ReadFile(Behind(i)), Lines(i, "needle"))) << i;
    if (i % 2 == 0) {
      EXPECT_EQ(fs::hard_link_count(Behind(i)), 2u) << i << ": its second name split off";
    }
  }
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// A writer that goes through the folder the mount shows is held off by no
// lease on the mount: its append during the write stays in the file, and
// the file is told failed.
TEST_F(OnAFuseMount, AnAppendFromTheFarSideDuringAWriteInPlaceIsKept) {
  const std::string behind = Behind(0);
  {
    FailingFileOps ops;
    ops.At(Call::Write, When::kAfter, Shown(0), [&] { ASSERT_TRUE(AppendTo(behind, "theirs\n")); });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  EXPECT_TRUE(SameBytes(ReadFile(behind), Lines(0, "needle") + "theirs\n"));
  EXPECT_NE(ErrorLogText().find(Shown(0) + " was written to by another program"), std::string::npos)
      << ErrorLogText();
  // The other files are replaced as ever.
  for (int i = 1; i < kFiles; ++i)
    EXPECT_TRUE(SameBytes(ReadFile(Behind(i)), Lines(i, "pin"))) << i;
}

// The new content is longer: the part beyond the earlier end is written
// in blocks, each right after a look at the size through the mount, which
// sees an append made from the far side once the first block of that part
// was written (an append lands where the mount's size says, which only a
// look past its cache brings up to date). The put-back moves what was
// appended in front of the new content's part and cuts that away; the
// record counts what it saw as a lower bound and says that bytes added at
// the moment of a write may have been written over.
TEST_F(OnAFuseMount, AnAppendFromTheFarSideAmongTheGrownPartIsKept) {
  const std::string behind = Behind(0);
  const std::string earlier = Lines(0, "needle");
  // The grown part's first block ends where the block of 64 KiB the
  // earlier end lies in ends.
  constexpr off_t kBlock = 1 << 16;
  const off_t first_grown_end = (static_cast<off_t>(earlier.size()) / kBlock + 1) * kBlock;
  {
    FailingFileOps ops;
    ops.AtWriteReaching(Shown(0), first_grown_end,
                        [&] { ASSERT_TRUE(AppendTo(behind, "theirs\n")); });
    platform::ScopedFileOps installed(ops);
    api::ReplaceBlock("a longer pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  EXPECT_TRUE(SameBytes(ReadFile(behind), earlier + "theirs\n"));
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("(at least 7 bytes were added at its end)"), std::string::npos) << log;
  EXPECT_NE(log.find("on this file system bytes another program added at the moment of a write "
                     "may have been written over"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("followed by what the other program added"), std::string::npos)
      << "told as whole where an append may have been written over: " << log;
}

// An append through the mount itself that lands between the look at the
// size and a block of the grown part: the block is appended, so it lands
// after the other program's bytes instead of over them, and the put-back
// keeps those bytes whole.
TEST_F(OnAFuseMount, AnAppendThroughTheMountRightBeforeAGrownPartBlockIsKept) {
  const std::string earlier = Lines(0, "needle");
  constexpr off_t kBlock = 1 << 16;
  const off_t first_grown_end = (static_cast<off_t>(earlier.size()) / kBlock + 1) * kBlock;
  {
    FailingFileOps ops;
    ops.AtSizeLook(
        Shown(0), [&] { ASSERT_TRUE(AppendTo(Shown(0), "theirs\n")); }, When::kAfter, 1,
        first_grown_end);
    platform::ScopedFileOps installed(ops);
    api::ReplaceBlock("a longer pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  EXPECT_TRUE(SameBytes(ReadFile(Behind(0)), earlier + "theirs\n"));
  EXPECT_NE(ErrorLogText().find(Shown(0) + " was written to by another program"), std::string::npos)
      << ErrorLogText();
}

// An append from the far side after the last block, before the flush: the
// file holds more than was written, and is left as it is, the record
// saying that bytes added may have been written over.
TEST_F(OnAFuseMount, AnAppendFromTheFarSideAfterTheLastBlockIsToldAsALowerBound) {
  const std::string behind = Behind(0);
  {
    FailingFileOps ops;
    ops.At(Call::Fsync, When::kBefore, Shown(0),
           [&] { ASSERT_TRUE(AppendTo(behind, "theirs\n")); });
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  const std::string now = ReadFile(behind);
  EXPECT_TRUE(now.ends_with("theirs\n"));
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("it holds " + std::to_string(now.size()) + " bytes, not the " +
                     std::to_string(now.size() - 7) + " written"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("(on this file system bytes another program added at the moment of a write "
                     "may have been written over)"),
            std::string::npos)
      << log;
}

// A write from the far side that keeps the file's size, ahead of the
// write position or behind it: the mount's cache still holds the pages as
// they were read or written, so the proofs read the file afresh; the write
// stays in the file, which is told failed.
TEST_F(OnAFuseMount, AWriteFromTheFarSideThatKeepsTheSizeIsKept) {
  struct Case {
    const char* label;
    bool ahead;  // of the write position, else behind it
  };
  for (const Case c : {Case{"ahead", true}, Case{"behind", false}}) {
    const std::string behind = Behind(0);
    const std::string earlier = Lines(0, "needle");
    ASSERT_TRUE(SameBytes(ReadFile(behind), earlier)) << c.label;
    const off_t at = c.ahead ? static_cast<off_t>(earlier.size()) - 100 : 10;
    {
      FailingFileOps ops;
      // Between blocks: the first two are written, the rest are not.
      ops.AtSizeLook(
          Shown(0),
          [&] {
            const int fd = ::open(behind.c_str(), O_WRONLY);
            ASSERT_EQ(::pwrite(fd, "THEIRS!!", 8, at), 8);
            ::close(fd);
          },
          When::kBefore, 3);
      platform::ScopedFileOps installed(ops);
      Replace();
    }
    const std::string now = ReadFile(behind);
    EXPECT_TRUE(now.size() >= static_cast<size_t>(at) + 8 &&
                now.compare(static_cast<size_t>(at), 8, "THEIRS!!") == 0)
        << c.label << ": the far side's write is lost";
    EXPECT_NE(ErrorLogText().find(Shown(0) + " was written to by another program"),
              std::string::npos)
        << c.label << ErrorLogText();
    // As it was, for the next case: through the mount, whose attribute
    // cache would otherwise show the time of the first case's put-back.
    std::ofstream(Shown(0), std::ios::binary | std::ios::trunc) << earlier;
  }
}

}  // namespace
}  // namespace tenvik::testing
