// A file that another program changes while the user reviews its matches,
// at the same size, or whose permissions alone it changes, is left as that
// program made it: the rewrite, built from the bytes read before, is
// refused, the file goes to the error list and the run goes on. Away from
// an overlay (whose copy-up moves it by itself), a change time moved alone
// is another program's doing, even where the content is as it was read.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/other_writer.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

struct ChangeCase {
  const char* label;
  Change change;
  const char* reason;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class ChangedWhileReviewed : public DriverTest, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  // a.txt, read as "needle 1", is changed by another program the first
  // time the host reviews it; b.txt is not.
  void SetUp() override {
    DriverTest::SetUp();
    a_ = AddFile("a.txt", "needle 1");
    b_ = AddFile("b.txt", "needle 1");
    struct statfs where {};
    if (GetParam().change == Change::kModeChanged && ::statfs(a_.c_str(), &where) == 0 &&
        where.f_type == OVERLAYFS_SUPER_MAGIC) {
      GTEST_SKIP() << "on an overlay a change time moved alone may be its copy-up: only the "
                      "content tells there";
    }
    host().while_reviewing = [this](const std::string& path) {
      if (path == a_ && !changed_) ChangeA();
    };
  }
  void ChangeA() {
    changed_ = true;
    as_read_ = ReadFile(a_);
    ChangeBehindTheRun(a_, GetParam().change);
  }
  // a.txt holds what the other program left, and a record says why.
  void ExpectRefused() {
    EXPECT_TRUE(changed_);
    EXPECT_TRUE(
        SameBytes(ReadFile(a_), GetParam().change == Change::kModeChanged ? as_read_ : kTheirs));
    EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"a.txt", -1}}));
    EXPECT_NE(ErrorLogText().find(a_ + " has changed since it was read (" + GetParam().reason +
                                  "); it was left unchanged"),
              std::string::npos)
        << ErrorLogText();
  }

  std::string a_;
  std::string b_;
  std::string as_read_;  // what a.txt held when the other program changed it
  bool changed_ = false;
};

TEST_P(ChangedWhileReviewed, ReplaceBlockLeavesTheOtherProgramsContent) {
  SetFind("needle");
  EXPECT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0), 1);
  ExpectRefused();
  EXPECT_TRUE(SameBytes(ReadFile(b_), "pin 1"));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"b.txt", 1}}));
}

TEST_P(ChangedWhileReviewed, ReplaceStringChecksAgainstTheLatestLoad) {
  // The first pair rewrites a.txt (a new file by rename); the second pair
  // reloads it, and only the change made during its own review counts.
  AddPair("1", "3");
  AddPair("needle", "pin");
  host().while_reviewing = [this](const std::string& path) {
    if (path == a_ && ReadFile(a_) == "needle 3" && !changed_) ChangeA();
  };
  EXPECT_EQ(api::ReplaceString(1, 0, 0, 0, 0, 1, 0, 0), 3);
  ExpectRefused();
  EXPECT_TRUE(SameBytes(ReadFile(b_), "pin 3"));
  EXPECT_EQ(ListOf(TV_RESULT_LIST), (Entries{{"b.txt", 2}}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedWhileReviewed,
    ::testing::Values(
        ChangeCase{"written_in_place", Change::kWrittenInPlace, "its modification time differs"},
        ChangeCase{"replaced_by_rename", Change::kReplacedByRename,
                   "another file has taken its place"},
        ChangeCase{"time_set_back", Change::kTimeSetBack,
                   "its change time differs: it was written to or its attributes changed"},
        ChangeCase{"permissions_changed", Change::kModeChanged,
                   "its change time differs: it was written to or its attributes changed"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
