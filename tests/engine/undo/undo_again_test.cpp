// An Undo killed half-way can be run again: it restores what is left,
// reports no failure for what the first one restored, and leaves nothing
// behind but the emptied undo list.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"
#include "state/engine.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;

struct KillCase {
  const char* label;
  Call call;
  int nth;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.label; }

class UndoAgain : public testing::RewriteTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(UndoAgain, RestoresWhatIsLeftAndReportsNoFailure) {
  std::vector<std::string> files;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    files.push_back(ChangedByARun(name, std::string(name) + " before", std::string(name) + " after"));
  }
  ASSERT_EQ(api::GetUndoList(), 3);
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  ASSERT_TRUE(testing::KilledPartWay(GetParam().call, GetParam().nth, [] { api::Undo(); }));

  ASSERT_EQ(api::ClearUndoList(), 1);  // as in the program started again
  const int32_t left = api::GetUndoList();
  ASSERT_GE(left, 0);
  if (left == 0) {
    // Every file was back before the kill: reading the list finishes that
    // Undo, and a host that then has nothing to restore calls no Undo.
    EXPECT_EQ(Names(undo_folder_), std::vector<std::string>{"undo_list.txt"});
  }
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 0);
  for (const std::string& path : files) {
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), std::filesystem::path(path).filename().string() + " before"));
  }
  EXPECT_EQ(Names(undo_folder_), std::vector<std::string>{"undo_list.txt"});
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_file_), ""));
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// Each restore puts the file back (a rename), notes its entry as restored,
// then deletes its copy (an unlink); at the end the list is rewritten (the
// fourth rename) and the note deleted (the fourth unlink).
INSTANTIATE_TEST_SUITE_P(
    Kills, UndoAgain,
    ::testing::Values(KillCase{"before_the_second_file_is_put_back", Call::Rename, 2},
                      KillCase{"before_the_first_copy_is_deleted", Call::Unlink, 1},
                      KillCase{"before_the_second_copy_is_deleted", Call::Unlink, 2},
                      KillCase{"before_the_list_is_rewritten", Call::Rename, 4},
                      KillCase{"before_the_note_is_deleted", Call::Unlink, 4}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik
