// A file rewritten in place (it has a second hard link) that another
// program changes at the moments the write's own proofs leave least room:
// right between the look at the size and the write of the part that grows
// the file, while the earlier content is put back after an append, and by
// an editor's save under its name. What the other program did stays in
// the file, or the file is told failed with its copies named; a file that
// holds nothing of the run's content afterwards is not left for Undo.
#include <gtest/gtest.h>

#include <string>

#include "in_place_fixture.h"
#include "platform/file_ops.h"
#include "support/failing_file_ops.h"
#include "support/other_program.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

class InPlacePutBack : public InPlaceTest {};

// The part beyond the earlier end is appended: an append of another
// program's made right after the look at the size lands before it, never
// under it, and the earlier content is put back in front of it.
TEST_F(InPlacePutBack, AnAppendRightBeforeTheGrownPartIsKept) {
  const std::string path = path_;
  OtherProgram other(nullptr, [path] { return AppendTo(path, kAppended); });
  {
    FailingFileOps ops;
    ops.NoLeases();
    ops.AtSizeLook(
        path_, [&] { other.Act(); }, When::kAfter, 1, static_cast<off_t>(earlier_.size()));
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Replace(), 0);
  }
  ASSERT_TRUE(other.told()) << "the moment never came";
  ASSERT_TRUE(other.Finish());
  EXPECT_TRUE(SameBytes(ReadFile(path_), earlier_ + kAppended));
  EXPECT_NE(ErrorLogText().find("it was put back as it was, followed by what the other program "
                                "added"),
            std::string::npos)
      << ErrorLogText();
  EXPECT_EQ(Listed(), 0) << "a file put back as it was is left for Undo";
}

// After an append stopped the write, the put-back writes the earlier
// content over each block written, from the last to the first; a write of
// a second program's into a block not yet put back is seen right before,
// and stays.
TEST_F(InPlacePutBack, AWriteIntoABlockNotYetPutBackIsKept) {
  const std::string path = path_;
  const off_t in_the_first_block = 10;
  OtherProgram appender(nullptr, [path] { return AppendTo(path, kAppended); });
  OtherProgram writer(nullptr, [path, in_the_first_block] {
    return WriteAt(path, kWrittenAt, in_the_first_block);
  });
  {
    FailingFileOps ops;
    ops.NoLeases();
    // Two blocks written, then the append; the put-back's first write, the
    // third, puts the second block back.
    ops.At(
        Call::Write, When::kAfter, path_, [&] { appender.Act(); }, 2);
    ops.At(
        Call::Write, When::kAfter, path_, [&] { writer.Act(); }, 3);
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  ASSERT_TRUE(appender.Finish());
  ASSERT_TRUE(writer.told()) << "the put-back never wrote";
  ASSERT_TRUE(writer.Finish());
  const std::string now = ReadFile(path_);
  EXPECT_EQ(now.compare(static_cast<size_t>(in_the_first_block), 8, kWrittenAt), 0)
      << "the second program's write is lost";
  EXPECT_TRUE(now.ends_with(kAppended)) << "the append is lost";
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path_ + " was written to by another program"), std::string::npos) << log;
  // Where each content lies: the put-back stopped at the first block.
  EXPECT_NE(log.find("it was left as it is, where a put-back stopped: it holds " +
                     std::to_string(now.size()) +
                     " bytes: from byte 0 to byte 65536, the new content, with bytes another "
                     "program wrote there since; from byte 65536 to byte " +
                     std::to_string(earlier_.size()) + ", its earlier content; from byte " +
                     std::to_string(earlier_.size()) + " to byte " + std::to_string(now.size()) +
                     ", bytes another program added"),
            std::string::npos)
      << log;
}

// An editor saves a file of its own under the name while the run writes
// the file in place: what stands at the path is the editor's, and the
// file written lives on under its other name, put back as it was.
TEST_F(InPlacePutBack, AnEditorsSaveLeavesTheOtherNameAsItWas) {
  const std::string path = path_;
  const std::string saved = temp_.File("data/.file.txt.swp");
  OtherProgram editor(nullptr, [path, saved] { return SaveOver(path, saved, "edited\n"); });
  {
    FailingFileOps ops;
    ops.At(Call::Fsync, When::kBefore, path_, [&] { editor.Act(); });
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Replace(), 0);
  }
  ASSERT_TRUE(editor.Finish());
  EXPECT_TRUE(SameBytes(ReadFile(path_), "edited\n"));
  EXPECT_TRUE(SameBytes(ReadFile(temp_.File("data/second_name")), earlier_))
      << "the other name keeps the run's content";
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find(path_ + " was replaced by another program while it was rewritten in place"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("the file written, under its other names, was put back as it was"),
            std::string::npos)
      << log;
  EXPECT_EQ(Listed(), 0) << "a file put back as it was is left for Undo";
}

}  // namespace
}  // namespace tenvik::testing
