// Undo never puts an older content over a later one. Two defences stand in
// the way, each shown here on its own, with no other program racing the
// run: a file the run refused after its safe copy was listed leaves
// neither its line nor its copy behind; and a file changed since the run is
// left as it is, its copy kept, whichever of its identity, size and
// modification time alone tells the change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "api/exports.h"
#include "support/other_writer.h"
#include "support/same_bytes.h"
#include "two_files_fixture.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

using UndoDefences = TwoFilesWithUndo;

// With review on, each file is committed on its own: its copy is durable
// and listed before the last check before its rename finds the change.
TEST_F(UndoDefences, AFileRefusedAfterItsCopyWasListedLeavesNoLineAndNoCopy) {
  bool changed = false;
  host().inside_callback = [&] {
    if (changed || host().infos.empty()) return;
    if (ToUtf8(host().infos.back()) == "Now replacing in file a.txt") {
      changed = true;
      ChangeBehindTheRun(a_, Change::kWrittenInPlace);
    }
  };
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0), 1);
  host().inside_callback = nullptr;
  ASSERT_TRUE(changed);
  EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));

  // As the run leaves them, before any Undo reads them.
  const std::string lines = ReadFile(undo_list_);
  EXPECT_EQ(lines.find(a_ + "\t"), std::string::npos) << lines;
  EXPECT_NE(lines.find(b_ + "\t"), std::string::npos) << lines;
  EXPECT_TRUE(CopiesOf("a.txt").empty());

  ASSERT_EQ(api::GetUndoList(), 1);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 0);
  EXPECT_TRUE(SameBytes(ReadFile(a_), kTheirs));
  EXPECT_TRUE(SameBytes(ReadFile(b_), "needle 1"));
}

// What another program leaves in a.txt after the run wrote "pin 1".
enum class Since { kAnotherFile, kAnotherSize, kAnotherTime };

struct SinceCase {
  const char* label;  // what tells the change, besides the content
  Since since;
  const char* theirs;
};
void PrintTo(const SinceCase& c, std::ostream* os) { *os << c.label; }

struct statx Status(const std::string& path) {
  struct statx sx {};
  EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME, &sx), 0);
  return sx;
}
void SetModified(const std::string& path, const statx_timestamp& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time.tv_sec, static_cast<long>(time.tv_nsec)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class UndoLeavesAFileChangedSince : public UndoDefences,
                                    public ::testing::WithParamInterface<SinceCase> {
 protected:
  void ChangeSinceTheRun(const SinceCase& c) {
    const statx_timestamp run_left = Status(a_).stx_mtime;
    switch (c.since) {
      case Since::kAnotherFile:  // same size and time, put in its place
        WriteInPlace(a_ + ".new", c.theirs);
        SetModified(a_ + ".new", run_left);
        fs::rename(a_ + ".new", a_);
        break;
      case Since::kAnotherSize:  // the same file, its time set back
        WriteInPlace(a_, c.theirs);
        SetModified(a_, run_left);
        break;
      case Since::kAnotherTime:  // the same file and size, a second later
        WriteInPlace(a_, c.theirs);
        statx_timestamp later = run_left;
        later.tv_sec += 1;
        SetModified(a_, later);
        break;
    }
  }
};

TEST_P(UndoLeavesAFileChangedSince, KeepingItsSafeCopy) {
  const SinceCase& c = GetParam();
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 2);
  ASSERT_TRUE(SameBytes(ReadFile(a_), "pin 1"));
  ChangeSinceTheRun(c);

  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 1) << "a.txt's entry is left";
  EXPECT_TRUE(SameBytes(ReadFile(a_), c.theirs));
  EXPECT_TRUE(SameBytes(ReadFile(b_), "needle 1"));
  const std::vector<std::string> copies = CopiesOf("a.txt");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(SameBytes(ReadFile(copies[0]), "needle 1"));
  EXPECT_NE(ErrorLogText().find(a_ + " changed since the replace; left as it is"),
            std::string::npos)
      << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UndoLeavesAFileChangedSince,
    ::testing::Values(SinceCase{"Identity", Since::kAnotherFile, "pin 2"},
                      SinceCase{"Size", Since::kAnotherSize, "pin 22"},
                      SinceCase{"ModificationTime", Since::kAnotherTime, "pin 2"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
