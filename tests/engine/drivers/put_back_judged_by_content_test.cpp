// A put-back is judged by what the file holds. A plain user may write a
// file another user owns (its group may write it), but not set its times:
// a file rewritten in place, then put back (after a failed write, an
// editor's save under its name, a Cancel, at the next run after a kill, or
// in Undo's own rewrite), holds its earlier content and is told put back;
// the time the system would not give back is a note in the record. Nothing
// put back stays listed for Undo, and no copy stays for a later run to
// write the file again. Times are refused through the file-operations
// seam (the tests run as root), and once for real, as a plain user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/exports.h"
#include "in_place_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/other_program.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"
#include "support/team_share.h"
#include "writers/safe_write.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr const char* kTimeNote =
    " (its modification time could not be given back: Operation not permitted)";
constexpr const char* kFailedWritePutBack =
    " could not be written in place: Input/output error (writing); its content was put back";
constexpr const char* kKilledWritePutBack =
    " was being rewritten in place when its run stopped; its earlier content was put back";

class PutBackJudgedByContent : public InPlaceTest {
 protected:
  void ExpectHolds(const std::string& content) const {
    EXPECT_TRUE(SameBytes(ReadFile(path_), content));
    EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), content)) << "still one file";
  }
  // The record tells `told`, with the note of the time not given back.
  void ExpectToldWithTheTimeNote(const std::string& told) const {
    EXPECT_NE(ErrorLogText().find(told + kTimeNote), std::string::npos) << ErrorLogText();
  }
  // The disk fails once, after the first block of the file's write.
  void FailTheSecondWrite(FailingFileOps& ops) const {
    ops.At(Call::Write, When::kAfter, path_,
           [&ops, path = path_] { ops.FailNext(Call::Write, path, EIO); });
  }
  // What a run killed half-way through the write leaves.
  void LeaveAKilledWrite() const {
    const size_t up_to = 3 * 65536;
    LeaveStoppedRewrite(undo_folder_, path_, earlier_, fresh_,
                        fresh_.substr(0, up_to) + earlier_.substr(up_to));
  }
  // The file's times are another user's to set, for the whole of `step`.
  template <class Step>
  void AsAPlainUser(FailingFileOps& ops, Step step) {
    ops.TimesRefusedOn("data/file.txt");
    platform::ScopedFileOps installed(ops);
    step();
  }
};

// The disk fails once during the write; the put-back works.
TEST_F(PutBackJudgedByContent, AFailedWriteIsPutBack) {
  FailingFileOps ops;
  FailTheSecondWrite(ops);
  AsAPlainUser(ops, [&] { EXPECT_EQ(Replace(), 0); });
  ExpectHolds(earlier_);
  ExpectToldWithTheTimeNote(path_ + kFailedWritePutBack);
  EXPECT_EQ(Listed(), 0) << "a file put back is left for Undo";
  ExpectNoCopyLeft(undo_folder_);
}

// An editor saves a file of its own under the name: the file written lives
// on under its other name, and is put back through the descriptor.
TEST_F(PutBackJudgedByContent, AnEditorsSaveLeavesTheOtherNamePutBack) {
  const std::string path = path_;
  const std::string saved = temp_.File("data/.file.txt.swp");
  OtherProgram editor(nullptr, [path, saved] { return SaveOver(path, saved, "edited\n"); });
  FailingFileOps ops;
  ops.At(Call::Fsync, When::kBefore, path_, [&] { editor.Act(); });
  AsAPlainUser(ops, [&] { EXPECT_EQ(Replace(), 0); });
  ASSERT_TRUE(editor.Finish());
  EXPECT_TRUE(SameBytes(ReadFile(path_), "edited\n"));
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), earlier_));
  ExpectToldWithTheTimeNote("the file written, under its other names, was put back as it was");
  EXPECT_EQ(ErrorLogText().find("which Undo cannot put back"), std::string::npos) << ErrorLogText();
  EXPECT_EQ(Listed(), 0) << "a file put back is left for Undo";
}

// A write without private copies (no folder for them, the safe copy at
// hand) is cancelled part-way: the file is put back and the Cancel told
// as a Cancel.
TEST_F(PutBackJudgedByContent, ACancelledWriteIsPutBack) {
  const std::string copy = temp_.Write("copy_of_file.txt", earlier_);
  writers::SafeWriteRequest request;
  request.path = path_;
  request.routine = "test";
  request.existing_copy = [copy](const platform::FileIdentity&) { return copy; };
  writers::WriteResult result;
  FailingFileOps ops;
  AsAPlainUser(ops, [&] {
    result = writers::SafeRewrite(request, [&](writers::OutputSink& sink) {
      sink.Put(std::string_view(fresh_).substr(0, 3 * 65536));
      return false;  // cancelled, three blocks written
    });
  });
  EXPECT_EQ(result.outcome, writers::WriteOutcome::Cancelled);
  EXPECT_FALSE(result.copy_stays);
  ExpectHolds(earlier_);
  ExpectToldWithTheTimeNote(path_ +
                            " was put back as it was when its rewrite in place was cancelled");
}

// The run was killed half-way through the write: the next start puts the
// file back once, and no later start writes it again.
TEST_F(PutBackJudgedByContent, TheNextRunPutsAKilledWriteBackOnce) {
  LeaveAKilledWrite();
  FailingFileOps ops;
  AsAPlainUser(ops, [&] { ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1); });
  ExpectHolds(earlier_);
  ExpectToldWithTheTimeNote(path_ + kKilledWritePutBack);
  ExpectNoCopyLeft(undo_folder_);
  const int records = ErrorRecordCount();
  FailingFileOps again;
  AsAPlainUser(again, [&] { ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1); });
  EXPECT_EQ(again.Calls(Call::Write), 0) << "written again";
  EXPECT_EQ(ErrorRecordCount(), records) << ErrorLogText();
}

// Undo's own rewrite in place fails once and puts the run's content back:
// the entry stays, its copy with it, for an Undo that works.
TEST_F(PutBackJudgedByContent, UndosFailedWriteIsPutBackAndCanBeTriedAgain) {
  ASSERT_EQ(Replace(), kLines);
  FailingFileOps ops;
  FailTheSecondWrite(ops);
  AsAPlainUser(ops, [&] { EXPECT_EQ(UndoEverything(), 1); });
  ExpectHolds(fresh_);
  ExpectToldWithTheTimeNote(path_ + kFailedWritePutBack);
  ExpectNoCopyLeft(undo_folder_);
  FailingFileOps later;
  AsAPlainUser(later, [&] { EXPECT_EQ(UndoEverything(), 0); });
  ExpectHolds(earlier_);
}

// For real: a plain user of a team whose shared file another user owns.
// The run was killed half-way; the next start, as that user, puts it back
// (no lease is granted to a non-owner: every region is proved), and tells
// so, once.
TEST_F(PutBackJudgedByContent, AsAPlainUserTheNextRunPutsAKilledWriteBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  LeaveAKilledWrite();
  ASSERT_TRUE(ShareWithTheTeam(temp_.path(), path_));
  // The undo folder is the user's own.
  ASSERT_TRUE(GiveToThePlainUser(undo_folder_));
  ASSERT_EQ(
      AsAPlainUserOfTheTeam([&] { return api::SetUndoFile(undo_list_.c_str()) == 1 ? 0 : 1; }), 0)
      << ErrorLogText();
  ExpectHolds(earlier_);
  ExpectToldWithTheTimeNote(path_ + kKilledWritePutBack);
  ExpectNoCopyLeft(undo_folder_);
}

}  // namespace
}  // namespace tenvik::testing
