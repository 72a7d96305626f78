// The safe writer under failures of the file system: whatever call fails,
// the original stays whole, no temporary file is left and the safe copy
// stays in the undo folder.
#include "writers/safe_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/file_attributes_support.h"
#include "support/same_bytes.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;
using When = FailingFileOps::When;

// Arms the failure, with `error`, of one call the rewrite of `path` makes:
// picked by the call and the file it is made on, so the moment stays the
// same whatever else the writer does before it.
using Arm = std::function<void(FailingFileOps& ops, const std::string& path, int error)>;

// The `nth` call of `call` on the temporary file that takes the new content.
Arm OnTemporary(Call call, int nth = 1) {
  return [=](FailingFileOps& ops, const std::string&, int error) {
    ops.FailNth(call, nth, error, std::string(writers::kTemporaryPrefix));
  };
}
// The `nth` call of `call` on the file itself (a rename: onto it).
Arm OnFile(Call call, int nth = 1) {
  return [=](FailingFileOps& ops, const std::string& path, int error) {
    ops.FailNth(call, nth, error, path);
  };
}
// The first call of `call` on the file once its new content is flushed.
Arm OnFileOnceFlushed(Call call) {
  return [=](FailingFileOps& ops, const std::string& path, int error) {
    ops.At(Call::Fsync, When::kAfter, path,
           [&ops, call, path, error] { ops.FailNext(call, path, error); });
  };
}
// The first call of `call` on the file's folder once the new content took
// the file's name.
Arm OnFolderOnceRenamed(Call call) {
  return [=](FailingFileOps& ops, const std::string& path, int error) {
    ops.At(Call::Rename, When::kAfter, path,
           [&ops, call, folder = std::string(platform::FolderOf(path)), error] {
             ops.FailNext(call, folder, error);
           });
  };
}

class SafeWriteTest : public testing::RewriteTest {
 protected:
  // A file in its own folder with every "beta" kept as a match; with undo
  // on, its safe copy is stored first, as the drivers do.
  std::string Prepare(bool large, bool hard_linked, bool undo_on) {
    std::string content = "alpha beta gamma\r\n";
    if (large) {
      while (content.size() < 300000) content += content;
    }
    const std::string path = Load("work/file.txt", content);
    MatchEvery("beta");
    if (hard_linked) std::filesystem::create_hard_link(path, temp_.File("work/second.txt"));
    if (undo_on) {
      EXPECT_EQ(engine().undo_store->SafeStore(path.c_str(), "test"), 1);
    }
    return path;
  }
  std::string Folder() const { return temp_.File("work"); }
  std::string SafeCopy() const { return undo_folder_ + "/file.txt_0"; }
};

struct FailureCase {
  const char* name;
  Arm arm;
  int error;
  bool large;
  bool hard_linked;
  const char* record;  // besides the path and the system's reason
  // Shorter than the match: a file rewritten in place is then cut to size.
  const char* replacement = "BETA!";
};

TEST_F(SafeWriteTest, AnyFailedCallLeavesTheOriginalWholeAndAnswersMinusOne) {
  const FailureCase cases[] = {
      {"write of a small file", OnTemporary(Call::Write), ENOSPC, false, false, "(writing)"},
      {"first write of a large file", OnTemporary(Call::Write), ENOSPC, true, false, "(writing)"},
      {"later write of a large file", OnTemporary(Call::Write, 3), ENOSPC, true, false,
       "(writing)"},
      {"fsync", OnTemporary(Call::Fsync), EIO, false, false, "(flushing)"},
      {"close", OnTemporary(Call::Close), EIO, true, false, "(closing)"},
      {"rename", OnFile(Call::Rename), EXDEV, false, false, "(renaming)"},
      {"owner", OnTemporary(Call::Fchown), EIO, false, false, "(giving the owner back)"},
      {"temporary file", OnTemporary(Call::Open), ENOSPC, false, false,
       "(making a temporary file)"},
      {"refused open", OnFile(Call::Open), EACCES, false, false, "could not be opened"},
      {"status", OnFile(Call::Statx), EIO, false, false, "could not be opened"},
      {"status of the new content", OnTemporary(Call::Statx), EIO, false, false,
       "(checking the new file)"},
      {"in place: write", OnFile(Call::Write), ENOSPC, true, true, "its content was put back"},
      {"in place: later write", OnFile(Call::Write, 4), ENOSPC, true, true,
       "its content was put back"},
      {"in place: truncate", OnFile(Call::Ftruncate), EIO, false, true, "its content was put back",
       "B"},
      {"in place: fsync", OnFile(Call::Fsync), EIO, false, true, "its content was put back"},
      {"in place: close", OnFileOnceFlushed(Call::Close), EIO, false, true,
       "its content was put back"},
  };
  for (const FailureCase& c : cases) {
    const std::string path = Prepare(c.large, c.hard_linked, true);
    const std::string original = text_;
    const int records = ErrorRecordCount();
    {
      FailingFileOps ops;
      c.arm(ops, path, c.error);
      platform::ScopedFileOps installed(ops);
      EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), c.replacement, 0, 0), -1)
          << c.name;
    }
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), original)) << c.name;
    EXPECT_TRUE(testing::SameBytes(ReadFile(SafeCopy()), original)) << c.name;
    EXPECT_FALSE(TemporaryLeft(Folder())) << c.name;
    EXPECT_FALSE(TemporaryLeft(undo_folder_)) << c.name;
    EXPECT_EQ(ErrorRecordCount(), records + 1) << c.name;
    const std::string log = ErrorLogText();
    EXPECT_NE(log.rfind(path), std::string::npos) << c.name;
    EXPECT_NE(log.rfind(platform::Reason(c.error)), std::string::npos) << c.name;
    EXPECT_NE(log.rfind(c.record), std::string::npos) << c.name;
    std::filesystem::remove_all(Folder());
    ASSERT_EQ(engine().undo_store->ClearUndoFolder(), 1);
  }
}

TEST_F(SafeWriteTest, APutBackThatFailsTooKeepsTheCopyAndSaysWhere) {
  const std::string path = Prepare(false, true, true);
  const std::string original = text_;
  FailingFileOps ops;
  ops.FailNth(Call::Ftruncate, 1, EIO, path);
  // The write in place fails as it cuts the file to its new, shorter
  // length; the put back then writes the file first.
  ops.At(Call::Ftruncate, When::kBefore, path, [&] { ops.FailNext(Call::Write, path, EIO); });
  platform::ScopedFileOps installed(ops);
  EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), -1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(SafeCopy()), original));
  EXPECT_NE(ErrorLogText().find("could not be put back, a copy of it is kept in " + SafeCopy()),
            std::string::npos);
}

struct FallbackCase {
  const char* name;
  Arm arm;
  int error;
  bool undo_on;
};

// Where a rename cannot keep what the file is, the file is rewritten in
// place: same inode, after a copy exists.
TEST_F(SafeWriteTest, FoldersWithoutNewFilesAndForeignOwnersAreWrittenInPlace) {
  const FallbackCase cases[] = {
      {"folder refuses new files, undo on", OnTemporary(Call::Open), EACCES, true},
      {"folder refuses new files, undo off", OnTemporary(Call::Open), EACCES, false},
      {"read-only file system for new files", OnTemporary(Call::Open), EROFS, false},
      {"owner cannot be given back", OnTemporary(Call::Fchown), EPERM, false},
  };
  for (const FallbackCase& c : cases) {
    const std::string path = Prepare(false, false, c.undo_on);
    const platform::FileIdentity before = Status(path).id;
    {
      FailingFileOps ops;
      c.arm(ops, path, c.error);
      platform::ScopedFileOps installed(ops);
      EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1) << c.name;
    }
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), "alpha B gamma\r\n")) << c.name;
    EXPECT_EQ(Status(path).id, before) << c.name;
    EXPECT_FALSE(TemporaryLeft(Folder())) << c.name;
    EXPECT_FALSE(TemporaryLeft(undo_folder_)) << c.name << ": the private copy is removed";
    std::filesystem::remove_all(Folder());
    ASSERT_EQ(engine().undo_store->ClearUndoFolder(), 1);
  }
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(SafeWriteTest, InPlaceWithoutAnyFolderForACopyIsRefused) {
  const std::string path = Prepare(false, true, false);
  ASSERT_EQ(engine().undo_store->SetUndoFile(""), -1);
  EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), -1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), text_));
  EXPECT_NE(ErrorLogText().find("there is no folder for its copy"), std::string::npos);
}

// Undo off: the private copy a file rewritten in place needs, its new
// content and their names are durable before the file changes; once it
// has, the record goes first, and that is flushed.
TEST_F(SafeWriteTest, APrivateCopyIsFlushedWithItsFolderBeforeAnInPlaceWrite) {
  std::string path = Prepare(false, true, false);
  {
    FailingFileOps ops;
    platform::ScopedFileOps installed(ops);
    ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1);
    ASSERT_EQ(ops.journal().size(), 6u);
    const std::string copy = ops.journal()[0].substr(6);
    EXPECT_EQ(copy.rfind(undo_folder_ + "/.tenvik_copy_", 0), 0u) << copy;
    EXPECT_EQ(std::vector<std::string>(ops.journal().begin() + 1, ops.journal().end()),
              (std::vector<std::string>{"fsync " + copy + ".new",
                                        "fsync " + copy + ".original",  // what it holds
                                        "fsync " + undo_folder_, "fsync " + path,
                                        "fsync " + undo_folder_}));
  }
  std::filesystem::remove_all(Folder());

  path = Prepare(false, true, false);
  {
    FailingFileOps ops;
    ops.FailFsyncOf(undo_folder_, EIO);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), -1);
  }
  EXPECT_TRUE(testing::SameBytes(ReadFile(path), text_));
  EXPECT_FALSE(TemporaryLeft(undo_folder_));
  EXPECT_NE(ErrorLogText().find(path + " could not be copied before it is rewritten in place:" +
                                " Input/output error (recording its copy and flushing its folder)"),
            std::string::npos);
}

TEST_F(SafeWriteTest, ARenameKeepsOwnerGroupAndPermissionBits) {
  const std::string path = Prepare(false, false, false);
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const platform::FileIdentity before = Status(path).id;
  ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1);
  const platform::FileStatus after = Status(path);
  EXPECT_NE(after.id, before) << "a new file took the old one's place";
  EXPECT_EQ(after.owner, 1234u);
  EXPECT_EQ(after.group, 5678u);
  EXPECT_EQ(after.mode & 07777, 0640u);
}

TEST_F(SafeWriteTest, ASymbolicLinkStaysAndItsTargetIsRewritten) {
  const std::string target = Prepare(false, false, false);
  const std::string link = temp_.File("link.txt");
  std::filesystem::create_symlink("work/file.txt", link);
  ASSERT_EQ(writers::WriteReplaced(find(), Target(link.c_str()), "B", 0, 0), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "work/file.txt");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target), "alpha B gamma\r\n"));
}

TEST_F(SafeWriteTest, AFileWithTwoHardLinksStaysOneFile) {
  const std::string path = Prepare(false, true, true);
  const platform::FileIdentity before = Status(path).id;
  ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1);
  EXPECT_EQ(Status(path).id, before);
  EXPECT_EQ(Status(path).links, 2u);
  EXPECT_TRUE(testing::SameBytes(ReadFile(temp_.File("work/second.txt")), "alpha B gamma\r\n"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(SafeCopy()), "alpha beta gamma\r\n"));
}

// A producer that fails by an exception (an allocation, say) halfway
// through is a failed write like any other.
TEST_F(SafeWriteTest, AProducerThatThrowsLeavesTheOriginalWholeAndNoTemporary) {
  for (const bool hard_linked : {false, true}) {
    const std::string path = Prepare(true, hard_linked, false);
    const std::string original = text_;
    writers::SafeWriteRequest request;
    request.path = path;
    request.routine = "test";
    request.private_copy_folder = undo_folder_;
    const writers::WriteResult result =
        writers::SafeRewrite(request, [&](writers::OutputSink& sink) -> bool {
          sink.Put(std::string(200000, 'x'));
          throw std::bad_alloc();
        });
    EXPECT_EQ(result.outcome, writers::WriteOutcome::Failed) << hard_linked;
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), original)) << hard_linked;
    EXPECT_FALSE(TemporaryLeft(Folder())) << hard_linked;
    EXPECT_FALSE(TemporaryLeft(undo_folder_)) << hard_linked;
    EXPECT_NE(ErrorLogText().rfind(path + " could not be written"), std::string::npos);
    std::filesystem::remove_all(Folder());
  }
}

constexpr const char* kNote = "user.tenvik.note";
constexpr const char* kAccessList = "system.posix_acl_access";

// The renamed file is a new one: it carries the old one's attributes and
// access list, and not the list it inherited from its folder.
TEST_F(SafeWriteTest, ARenameKeepsExtendedAttributesAndTheAccessList) {
  const std::string path = Prepare(false, false, false);
  if (!testing::SetAttribute(path, kNote, "kept")) GTEST_SKIP() << "no user attributes here";
  const bool lists = testing::SetAttribute(path, kAccessList, testing::AccessListGranting(1234));
  const std::optional<std::string> list = testing::Attribute(path, kAccessList);
  const platform::FileStatus before = Status(path);
  ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1);
  EXPECT_NE(Status(path).id, before.id) << "a new file took the old one's place";
  EXPECT_EQ(testing::Attribute(path, kNote), "kept");
  EXPECT_EQ(testing::Attribute(path, kAccessList), list);
  EXPECT_EQ(Status(path).mode, before.mode);
  if (!lists) return;

  const std::string plain = temp_.Write("work/plain.txt", "alpha beta");
  ASSERT_TRUE(testing::SetAttribute(Folder(), "system.posix_acl_default",
                                    testing::AccessListGranting(4321)));
  writers::SafeWriteRequest request;
  request.path = plain;
  request.routine = "test";
  const auto produce = [](writers::OutputSink& sink) { return sink.Put("new"); };
  ASSERT_EQ(writers::SafeRewrite(request, produce).outcome, writers::WriteOutcome::Written);
  EXPECT_TRUE(testing::SameBytes(ReadFile(plain), "new"));
  EXPECT_EQ(testing::Attribute(plain, kAccessList), std::nullopt);
}

struct AttributeFailure {
  const char* name;
  Call call;
  int error;
  bool in_place;
};

// An attribute that cannot be carried over keeps the file itself: it is
// rewritten in place, after its copy exists. A file system that keeps no
// attributes loses none by a rename.
TEST_F(SafeWriteTest, AttributesThatCannotBeCopiedMakeTheRewriteInPlace) {
  const AttributeFailure cases[] = {
      {"setting refused", Call::Fsetxattr, EPERM, true},
      {"reading fails", Call::Fgetxattr, EIO, true},
      {"listing fails", Call::Flistxattr, EIO, true},
      {"no attributes on this file system", Call::Flistxattr, ENOTSUP, false},
  };
  for (const AttributeFailure& c : cases) {
    const std::string path = Prepare(false, false, false);
    if (!testing::SetAttribute(path, kNote, "kept")) GTEST_SKIP() << "no user attributes here";
    const platform::FileIdentity before = Status(path).id;
    {
      FailingFileOps ops;
      ops.FailNth(c.call, 1, c.error);
      platform::ScopedFileOps installed(ops);
      EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1) << c.name;
    }
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), "alpha B gamma\r\n")) << c.name;
    EXPECT_EQ(Status(path).id == before, c.in_place) << c.name;
    if (c.in_place) {
      EXPECT_EQ(testing::Attribute(path, kNote), "kept") << c.name;
    }
    EXPECT_FALSE(TemporaryLeft(Folder())) << c.name;
    EXPECT_FALSE(TemporaryLeft(undo_folder_)) << c.name;
    std::filesystem::remove_all(Folder());
  }
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(SafeWriteTest, TheFolderIsFlushedAfterTheRename) {
  const std::string path = Prepare(false, false, false);
  testing::SyncSteps steps;
  {
    platform::ScopedFileOps installed(steps);
    ASSERT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1);
  }
  EXPECT_EQ(steps.steps(),
            (std::vector<std::string>{"flush file", "rename", "flush folder " + Folder()}));
}

// After the rename the old content is gone: the rewrite stands, and a record
// tells that it may not yet be on the disk.
TEST_F(SafeWriteTest, AFolderThatCannotBeFlushedIsRecordedAndTheRewriteStands) {
  const FailureCase cases[] = {
      {"folder flush", OnFolderOnceRenamed(Call::Fsync), EIO, false, false,
       "its folder could not be flushed"},
      {"folder open", OnFolderOnceRenamed(Call::Open), EACCES, false, false,
       "its folder could not be flushed"},
  };
  for (const FailureCase& c : cases) {
    const std::string path = Prepare(false, false, false);
    const int records = ErrorRecordCount();
    {
      FailingFileOps ops;
      c.arm(ops, path, c.error);
      platform::ScopedFileOps installed(ops);
      EXPECT_EQ(writers::WriteReplaced(find(), Target(path.c_str()), "B", 0, 0), 1) << c.name;
    }
    EXPECT_TRUE(testing::SameBytes(ReadFile(path), "alpha B gamma\r\n")) << c.name;
    EXPECT_FALSE(TemporaryLeft(Folder())) << c.name;
    EXPECT_EQ(ErrorRecordCount(), records + 1) << c.name;
    const std::string log = ErrorLogText();
    EXPECT_NE(log.rfind(path + " was written, but " + c.record), std::string::npos) << c.name;
    EXPECT_NE(log.rfind(platform::Reason(c.error)), std::string::npos) << c.name;
    std::filesystem::remove_all(Folder());
  }
}

}  // namespace
}  // namespace tenvik
