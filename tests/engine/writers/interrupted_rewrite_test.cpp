// A process killed while it rewrites a file in place with undo off: the
// private copies it made first (the earlier and the new content) are
// recorded, and the next SetUndoFile, replace run or Undo puts the file
// back from them, with a record, before anything else; but only a file
// the stopped write left half written: a write that finished stays, and a
// file changed since is left as it is. Temporaries a crash left beside the
// user's files are removed where the writer next works.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "api/exports.h"
#include "state/engine.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileOps;
using testing::SameBytes;
using testing::ReadFile;
using Call = FailingFileOps::Call;

enum class NextStep { kSetUndoFile, kReplaceRun, kUndo };

class InterruptedRewrite : public testing::RewriteTest {
 protected:
  // A file of several write blocks with a second hard link, so that it is
  // rewritten in place; every "beta" kept.
  std::string Prepare() {
    std::string content = "alpha beta gamma\r\n";
    while (content.size() < 300000) content += content;
    fs::remove_all(temp_.File("work"));
    const std::string path = Load("work/file.txt", content);
    MatchEvery("beta");
    fs::create_hard_link(path, temp_.File("work/second.txt"));
    return path;
  }
  std::string NewContent() const {
    std::string text = text_;
    std::string replaced;
    size_t from = 0;
    for (size_t at; (at = text.find("beta", from)) != std::string::npos; from = at + 4) {
      replaced.append(text, from, at - from).append("B");
    }
    return replaced.append(text, from, std::string::npos);
  }
  void Rewrite(const std::string& path) {
    writers::WriteReplaced(find(), Target(path.c_str(), "ReplaceBlock"), "B", 0, 0);
  }
  // How many calls of `call` a whole rewrite makes.
  int CallsOfAWholeRewrite(Call call) {
    const std::string path = Prepare();
    FailingFileOps ops;
    platform::ScopedFileOps installed(ops);
    Rewrite(path);
    return ops.Calls(call);
  }
  void TakeNextStep(NextStep step) {
    switch (step) {
      case NextStep::kSetUndoFile:
        ASSERT_EQ(api::SetUndoFile(undo_file_.c_str()), 1);
        break;
      case NextStep::kReplaceRun:  // over an empty scan list
        ASSERT_EQ(api::SetPattern("", "absent", "", 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(api::ReplaceBlock("x", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
        break;
      case NextStep::kUndo:
        ASSERT_EQ(api::Undo(), 0);
        break;
    }
  }
};

struct KillCase {
  const char* label;
  Call call;
  int before_last;  // the kill comes at this many calls before the rewrite's last
  bool old_content;  // what the file holds once the next step is done: old, or new
  NextStep next;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.label; }

class KilledInPlace : public InterruptedRewrite, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledInPlace, TheNextStepPutsTheFileBack) {
  const KillCase& c = GetParam();
  const int nth = CallsOfAWholeRewrite(c.call) - c.before_last;
  const std::string path = Prepare();
  const std::string old_content = text_;
  ASSERT_TRUE(testing::KilledPartWay(c.call, nth, [&] { Rewrite(path); }));
  TakeNextStep(c.next);
  // Compared whole (a diff of two large texts would take minutes to print).
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), (c.old_content ? old_content : NewContent())));
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("work/second.txt")), ReadFile(path))) << "still one file";
  EXPECT_FALSE(TemporaryLeft(undo_folder_)) << "neither the copy nor its record is left";
  EXPECT_EQ(ErrorLogText().find(path + " was being rewritten in place when its run stopped;" +
                                " its earlier content was put back\r\n") != std::string::npos,
            c.old_content)
      << ErrorLogText();
  // The record names only what stays: the private copies are gone.
  EXPECT_EQ(ErrorLogText().find(writers::kPrivateCopyPrefix), std::string::npos) << ErrorLogText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledInPlace,
    ::testing::Values(
        KillCase{"half_written_then_SetUndoFile", Call::Write, 1, true, NextStep::kSetUndoFile},
        KillCase{"half_written_then_a_replace_run", Call::Write, 1, true, NextStep::kReplaceRun},
        KillCase{"half_written_then_Undo", Call::Write, 1, true, NextStep::kUndo},
        KillCase{"written_not_cut", Call::Ftruncate, 0, true, NextStep::kReplaceRun},
        // The last flushes: the file's own, then the folder's once its record went.
        KillCase{"written_not_flushed", Call::Fsync, 1, false, NextStep::kReplaceRun},
        // The last unlinks: the record, the new content, the earlier content.
        KillCase{"done_record_not_yet_removed", Call::Unlink, 2, false, NextStep::kReplaceRun},
        KillCase{"done_record_removed", Call::Unlink, 1, false, NextStep::kSetUndoFile},
        KillCase{"done_copy_not_yet_removed", Call::Unlink, 0, false, NextStep::kUndo}),
    [](const auto& info) { return std::string(info.param.label); });

struct EditCase {
  const char* label;
  Call call;
  int before_last;
};

// A user who edits the file after the crash keeps the edit, whether the
// stopped write had finished or not; the earlier content is kept in sight.
TEST_F(InterruptedRewrite, AFileEditedSinceIsLeftAsItIsAndTheCopyKeptInSight) {
  const EditCase cases[] = {
      {"half written, then edited", Call::Write, 1},
      {"written, then edited", Call::Unlink, 2},
  };
  for (const EditCase& c : cases) {
    const int nth = CallsOfAWholeRewrite(c.call) - c.before_last;
    const std::string path = Prepare();
    const std::string old_content = text_;
    ASSERT_TRUE(testing::KilledPartWay(c.call, nth, [&] { Rewrite(path); })) << c.label;
    {
      std::ofstream edit(path, std::ios::binary | std::ios::trunc);  // in place, as an editor may
      edit << "the user's edit";
    }
    ASSERT_EQ(api::SetUndoFile(undo_file_.c_str()), 1);
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), "the user's edit")) << c.label;
    EXPECT_FALSE(TemporaryLeft(undo_folder_)) << c.label;
    // Both contents, for the user to compare with the edit.
    std::vector<std::string> names = Names(undo_folder_);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u) << c.label;
    ASSERT_EQ(names[1], names[0] + ".new") << c.label;
    EXPECT_TRUE(SameBytes(ReadFile(undo_folder_ + "/" + names[0]), old_content)) << c.label;
    const std::string kept = undo_folder_ + "/" + names[0];
    EXPECT_NE(ErrorLogText().find(path + " was being rewritten in place when its run stopped, and" +
                                  " it was changed since: it holds 15 bytes; it was left as it" +
                                  " is; its earlier content is kept in " + kept +
                                  " and its new content in " + kept + ".new"),
              std::string::npos)
        << c.label << ErrorLogText();
    fs::remove(kept);
    fs::remove(kept + ".new");
  }
}

TEST_F(InterruptedRewrite, AFileReplacedSinceIsLeftAloneAndTheCopyKeptInSight) {
  const int nth = CallsOfAWholeRewrite(Call::Write) - 1;
  const std::string path = Prepare();
  const std::string old_content = text_;
  ASSERT_TRUE(testing::KilledPartWay(Call::Write, nth, [&] { Rewrite(path); }));
  fs::remove(path);
  temp_.Write("work/file.txt", "the user's new file");
  ASSERT_EQ(api::SetUndoFile(undo_file_.c_str()), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "the user's new file"));
  EXPECT_FALSE(TemporaryLeft(undo_folder_));
  const std::vector<std::string> names = Names(undo_folder_);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("tenvik_copy_")) << names[0];
  EXPECT_TRUE(testing::SameBytes(ReadFile(undo_folder_ + "/" + names[0]), old_content));
  EXPECT_NE(ErrorLogText().find(path + " was being rewritten in place when its run stopped, and" +
                                " another file, or none, stands at its path now; its earlier" +
                                " content is kept in " + undo_folder_ + "/" + names[0]),
            std::string::npos)
      << ErrorLogText();
}

TEST_F(InterruptedRewrite, OnlyCopiesLeftByAProcessThatEndedAreTouched) {
  const std::string gone = std::to_string(testing::GoneProcessId());
  temp_.Write("undo/.tenvik_copy_1_0", "in use by a process that runs");
  temp_.Write("undo/.tenvik_copy_1_0.original", "0 0 2\n/x");
  temp_.Write("undo/.tenvik_copy_" + gone + "_0", "copied; its record never written");
  ASSERT_EQ(api::SetUndoFile(undo_file_.c_str()), 1);
  EXPECT_EQ(Names(undo_folder_),
            (std::vector<std::string>{".tenvik_copy_1_0", ".tenvik_copy_1_0.original"}));
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(InterruptedRewrite, TemporariesACrashLeftGoWhereTheWriterNextWrites) {
  const std::string gone = std::to_string(testing::GoneProcessId());
  const std::string left = ".tenvik_tmp_" + gone + "_7";
  const std::string path = Load("work/file.txt", "alpha beta");
  MatchEvery("beta");
  temp_.Write("work/" + left, "half a file");
  temp_.Write("work/.tenvik_tmp_1_7", "being written by a process that runs");
  temp_.Write("elsewhere/" + left, "not where the writer works");
  Rewrite(path);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), "alpha B"));
  EXPECT_EQ(Names(temp_.File("work")), (std::vector<std::string>{".tenvik_tmp_1_7", "file.txt"}));
  EXPECT_TRUE(fs::exists(temp_.File("elsewhere/" + left)));
}

}  // namespace
}  // namespace tenvik
