// A put-back is judged by what the file holds. A plain user may write a
// file another user owns (its group may write it), but not set its times:
// a file rewritten in place, then put back (after a failed write, an
// editor's save under its name, a Cancel, at the next run after a kill, or
// in Undo's own rewrite), holds its earlier content and is told put back;
// the time the system would not give back is a note in the record. Nothing
// put back stays listed for Undo, and no copy stays for a later run to
// write the file again. Times are refused through the file-operations
// seam (the tests run as root), and once for real, as a plain user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/other_program.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"
#include "writers/safe_write.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

constexpr int kLines = 20'000;  // several blocks
constexpr const char* kTimeNote =
    " (its modification time could not be given back: Operation not permitted)";

std::string Lines(const char* word) {
  std::string lines;
  for (int n = 0; n < kLines; ++n) lines += std::string("line ") + word + "\n";
  return lines;
}

class PutBackJudgedByContent : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    path_ = AddFile("data/file.txt", earlier_);
    fs::create_hard_link(path_, temp_.File("data/second_name"));
    SetFind("short");
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  static int32_t Replace() {
    return api::ReplaceBlock("a longer word", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  static int32_t Listed() {
    api::ClearUndoList();
    return api::GetUndoList();
  }
  // No private copy, record or new content is left for a later run.
  void ExpectNoCopyLeft() const {
    for (const auto& entry : fs::directory_iterator(undo_folder_)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".tenvik_copy_"))
          << entry.path() << " is left for a later run";
    }
  }
  void ExpectHolds(const std::string& content) const {
    EXPECT_TRUE(SameBytes(ReadFile(path_), content));
    EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), content)) << "still one file";
  }
  // The file's times are another user's to set, for the whole of `step`.
  template <class Step>
  void AsAPlainUser(FailingFileOps& ops, Step step) {
    ops.TimesRefusedOn("data/file.txt");
    platform::ScopedFileOps installed(ops);
    step();
  }

  const std::string earlier_ = Lines("short");
  const std::string fresh_ = Lines("a longer word");
  std::string path_;
  const std::string undo_folder_ = temp_.File("undo");
  const std::string undo_list_ = undo_folder_ + "/undo_list.txt";
};

// The disk fails once during the write; the put-back works.
TEST_F(PutBackJudgedByContent, AFailedWriteIsPutBack) {
  FailingFileOps ops;
  ops.At(Call::Write, When::kAfter, path_, [&] { ops.FailNext(Call::Write, path_, EIO); });
  AsAPlainUser(ops, [&] { EXPECT_EQ(Replace(), 0); });
  ExpectHolds(earlier_);
  EXPECT_NE(ErrorLogText().find(path_ +
                                " could not be written in place: Input/output error (writing); its "
                                "content was put back" +
                                kTimeNote),
            std::string::npos)
      << ErrorLogText();
  EXPECT_EQ(Listed(), 0) << "a file put back is left for Undo";
  ExpectNoCopyLeft();
}

// An editor saves a file of its own under the name: the file written lives
// on under its other name, and is put back through the descriptor.
TEST_F(PutBackJudgedByContent, AnEditorsSaveLeavesTheOtherNamePutBack) {
  const std::string path = path_;
  const std::string saved = temp_.File("data/.file.txt.swp");
  OtherProgram editor(nullptr, [path, saved] {
    const int fd = ::open(saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool wrote = fd >= 0 && ::write(fd, "edited\n", 7) == 7;
    return ::close(fd) == 0 && wrote && ::rename(saved.c_str(), path.c_str()) == 0;
  });
  FailingFileOps ops;
  ops.At(Call::Fsync, When::kBefore, path_, [&] { editor.Act(); });
  AsAPlainUser(ops, [&] { EXPECT_EQ(Replace(), 0); });
  ASSERT_TRUE(editor.Finish());
  EXPECT_TRUE(SameBytes(ReadFile(path_), "edited\n"));
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), earlier_));
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("the file written, under its other names, was put back as it was" +
                     std::string(kTimeNote)),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("which Undo cannot put back"), std::string::npos) << log;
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
  EXPECT_NE(
      ErrorLogText().find(
          path_ + " was put back as it was when its rewrite in place was cancelled" + kTimeNote),
      std::string::npos)
      << ErrorLogText();
}

// The run was killed half-way through the write: the next start puts the
// file back once, and no later start writes it again.
TEST_F(PutBackJudgedByContent, TheNextRunPutsAKilledWriteBackOnce) {
  const size_t up_to = 3 * 65536;
  LeaveStoppedRewrite(undo_folder_, path_, earlier_, fresh_,
                      fresh_.substr(0, up_to) + earlier_.substr(up_to));
  FailingFileOps ops;
  AsAPlainUser(ops, [&] { ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1); });
  ExpectHolds(earlier_);
  EXPECT_NE(ErrorLogText().find(path_ +
                                " was being rewritten in place when its run stopped; its earlier "
                                "content was put back" +
                                kTimeNote),
            std::string::npos)
      << ErrorLogText();
  ExpectNoCopyLeft();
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
  ops.At(Call::Write, When::kAfter, path_, [&] { ops.FailNext(Call::Write, path_, EIO); });
  AsAPlainUser(ops, [&] { EXPECT_EQ(UndoEverything(), 1); });
  ExpectHolds(fresh_);
  EXPECT_NE(ErrorLogText().find(path_ +
                                " could not be written in place: Input/output error (writing); its "
                                "content was put back" +
                                kTimeNote),
            std::string::npos)
      << ErrorLogText();
  ExpectNoCopyLeft();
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
  constexpr uid_t kPlainUser = 65534;
  constexpr gid_t kTeam = 65534;
  const size_t up_to = 3 * 65536;
  LeaveStoppedRewrite(undo_folder_, path_, earlier_, fresh_,
                      fresh_.substr(0, up_to) + earlier_.substr(up_to));
  for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
    ::chmod(entry.path().c_str(), entry.is_directory() ? 02777 : 0666);
    if (entry.path().string().starts_with(undo_folder_)) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kPlainUser, kTeam), 0);
    }
  }
  ::chmod(temp_.path().c_str(), 0777);
  ASSERT_EQ(::chown(path_.c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(path_.c_str(), 0664), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(1, &kTeam) != 0 || ::setgid(kTeam) != 0 || ::setuid(kPlainUser) != 0) {
      ::_exit(2);
    }
    ::_exit(api::SetUndoFile(undo_list_.c_str()) == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ErrorLogText();
  ExpectHolds(earlier_);
  EXPECT_NE(ErrorLogText().find(path_ +
                                " was being rewritten in place when its run stopped; its earlier "
                                "content was put back" +
                                kTimeNote),
            std::string::npos)
      << ErrorLogText();
  ExpectNoCopyLeft();
}

}  // namespace
}  // namespace tenvik::testing
