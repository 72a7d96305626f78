// An undo folder as a killed replace run leaves it, built by hand: the undo
// list, the safe copies and the change notes, in this version's form or an
// earlier version's. The entries read (the count the program shows at
// start, before the next replace, in the Undo window, and as files
// restored) are the files that hold the run's content or a write of it the
// kill stopped; Undo gives each back. An entry whose file the run never
// changed (its new content never took the file's name) is left out, its
// copy deleted: the file holds the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "platform/file_status.h"
#include "support/engine_fixture.h"
#include "support/same_bytes.h"
#include "writers/content_digest.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

class CrashLeftUndoFolder : public DriverTest {
 protected:
  // A file as the kill left it, holding `now`, with a safe copy holding
  // `before` (none when empty: the run stopped before it named the copy).
  std::string Listed(const std::string& name, const std::string& now, const std::string& before) {
    const std::string path = temp_.Write("work/" + name, now);
    const std::string copy = undo_folder_ + "/" + name + "_" + std::to_string(copies_++);
    if (!before.empty()) temp_.Write("undo/" + fs::path(copy).filename().string(), before);
    keys_[path] = path + "\t" + copy + "\t2026/01/02-10:00:00";
    list_ += keys_[path] + "\r\n";
    return path;
  }
  // A note of `kind` on the file's entry: `rest` follows the entry's line.
  void Note(const std::string& kind, const std::string& path, const std::string& rest) {
    notes_ += kind + "\t" + keys_.at(path) + (rest.empty() ? "" : "\t" + rest) + "\r\n";
  }
  static std::string Identity(const std::string& path) {
    platform::FileStatus status;
    EXPECT_TRUE(platform::StatPath(path, status)) << path;
    return std::to_string(status.id.device) + "\t" + std::to_string(status.id.inode);
  }
  // What this version notes of a file renamed into place as `file` holds it.
  std::string Exactly(const std::string& file) {
    platform::FileStatus status;
    EXPECT_TRUE(platform::StatPath(file, status)) << file;
    return Identity(file) + "\t" + std::to_string(status.size) + "\t" +
           std::to_string(status.modified.seconds) + "\t" +
           std::to_string(status.modified.nanoseconds) + "\t" +
           writers::DigestOf(ReadFile(file)).Text();
  }
  // The folder written, then the engine started on it.
  void Start() {
    temp_.Write("undo/undo_list.txt", list_);
    temp_.Write("undo/undo_list.txt.changes", notes_);
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  int32_t UndoAll() {
    EXPECT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
    return api::Undo();
  }

  std::string undo_folder_ = temp_.File("undo");
  std::string undo_list_ = undo_folder_ + "/undo_list.txt";
  std::map<std::string, std::string> keys_;
  std::string list_;
  std::string notes_;
  int copies_ = 0;
};

// A batch of files killed among its renames: every copy, line and note
// durable, some files renamed into place, the others not.
TEST_F(CrashLeftUndoFolder, ListsOnlyTheFilesTheRunChanged) {
  const std::string renamed = Listed("renamed.txt", "new", "old");
  Note("exactly", renamed, Exactly(renamed));
  // Its new content lay in a temporary the kill left.
  const std::string not_renamed = Listed("not_renamed.txt", "old", "old");
  const std::string temporary = temp_.Write("work/.tenvik_tmp_1", "new");
  Note("exactly", not_renamed, Exactly(temporary));
  // Killed before its note was durable.
  const std::string not_noted = Listed("not_noted.txt", "old", "old");
  // Killed between its line and its copy's name.
  const std::string not_named = Listed("not_named.txt", "old", "");
  // Its first pair renamed into place, its second not.
  const std::string second_pair = Listed("second_pair.txt", "first pair's", "old");
  Note("exactly", second_pair, Exactly(second_pair));
  Note("exactly", second_pair, Exactly(temporary));
  // Noted as written in place, killed before its first byte: it holds
  // what its copy holds, and does not count.
  const std::string not_yet_in_place = Listed("not_yet_in_place.txt", "old", "old");
  Note("in place", not_yet_in_place,
       Identity(not_yet_in_place) + "\t3\t" + writers::DigestOf("new").Text());
  Start();

  ASSERT_EQ(api::GetUndoList(), 2);
  char path[1024];
  std::vector<std::string> listed;
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_EQ(api::GetOrigFile(i, path, sizeof path), 1);
    listed.push_back(path);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{renamed, second_pair}));
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_), keys_[renamed] + "\r\n" + keys_[second_pair] + "\r\n"));
  // The copies of the files left as they were go: they hold the same bytes.
  EXPECT_FALSE(fs::exists(undo_folder_ + "/not_renamed.txt_1"));
  EXPECT_FALSE(fs::exists(undo_folder_ + "/not_noted.txt_2"));
  EXPECT_FALSE(fs::exists(undo_folder_ + "/not_yet_in_place.txt_5"));
  EXPECT_TRUE(SameBytes(ReadFile(not_renamed), "old"));
  EXPECT_TRUE(SameBytes(ReadFile(not_noted), "old"));
  EXPECT_TRUE(SameBytes(ReadFile(not_named), "old"));
  EXPECT_TRUE(SameBytes(ReadFile(not_yet_in_place), "old"));
  EXPECT_EQ(api::GetUndoList(), 2) << "read again, the same";

  EXPECT_EQ(UndoAll(), 0);
  for (const std::string& file : {renamed, second_pair}) {
    EXPECT_TRUE(SameBytes(ReadFile(file), "old")) << file;
  }
  EXPECT_FALSE(fs::exists(undo_list_ + ".error")) << ReadFile(undo_list_ + ".error");
  EXPECT_EQ(ErrorLogText(), "");
}

// A file the run never changed, whose content another program changed
// since: its copy is the only one of what the file held, and it stays listed.
TEST_F(CrashLeftUndoFolder, KeepsTheCopyOfAFileChangedSinceThoughTheRunNeverChangedIt) {
  const std::string file = Listed("file.txt", "theirs", "old");
  Note("exactly", file, Exactly(temp_.Write("work/.tenvik_tmp_1", "new")));
  const std::string unnoted = Listed("unnoted.txt", "theirs too", "old");
  Start();
  EXPECT_EQ(api::GetUndoList(), 2);
  EXPECT_TRUE(SameBytes(ReadFile(undo_folder_ + "/file.txt_0"), "old"));
  EXPECT_TRUE(SameBytes(ReadFile(undo_folder_ + "/unnoted.txt_1"), "old"));
}

// The notes of earlier versions: an in-place one holds only the file's
// identity, an exact one a digest of the engine's earlier hash (32 digits
// alone). Each is judged as that version judged it.
struct EarlierCase {
  const char* label;
  // How the file stands after the kill, and the note on it.
  enum class File { kTornInPlace, kSavedOverSince, kWrittenWhole } file;
  const char* note_kind;
  bool restored;
};
void PrintTo(const EarlierCase& c, std::ostream* os) { *os << c.label; }

class EarlierVersionNotes : public CrashLeftUndoFolder,
                            public ::testing::WithParamInterface<EarlierCase> {
 protected:
  std::string KilledRun(const EarlierCase& c);
  std::string old_content_;
};

// The run an earlier version left, as the case says: the file (with a
// second link), its copy holding old_content_, its note.
std::string EarlierVersionNotes::KilledRun(const EarlierCase& c) {
  std::string& old_content = old_content_;
  while (old_content.size() < 200000) old_content += "alpha beta gamma\r\n";
  const std::string new_content = std::string(100000, 'B') + old_content.substr(100000);
  const std::string torn = std::string(50000, 'B') + old_content.substr(50000);
  const std::string file = Listed("file.txt", old_content, old_content);
  const std::string link = temp_.File("work/second_link.txt");
  fs::create_hard_link(file, link);  // what an earlier version rewrote in place
  using File = EarlierCase::File;
  temp_.Write("work/file.txt", c.file == File::kTornInPlace ? torn : new_content);
  std::string rest = Identity(file);
  if (c.note_kind == std::string("exactly")) {
    platform::FileStatus status;
    EXPECT_TRUE(platform::StatPath(file, status));
    rest += "\t" + std::to_string(status.size) + "\t" + std::to_string(status.modified.seconds) +
            "\t" + std::to_string(status.modified.nanoseconds) + "\t" +
            writers::DigestOfFile(file, writers::DigestKind::kEarlier)->Text();
  }
  Note(c.note_kind, file, rest);
  if (c.file == File::kSavedOverSince) {
    // A new file renamed over it, as an editor saves.
    const std::string saved = temp_.Write("work/saved.txt", "their save");
    fs::rename(saved, file);
  }
  return file;
}

TEST_P(EarlierVersionNotes, AreJudgedAsThatVersionJudgedThem) {
  const EarlierCase& c = GetParam();
  const std::string file = KilledRun(c);
  const std::string now = ReadFile(file);
  Start();

  ASSERT_EQ(api::GetUndoList(), 1);
  EXPECT_EQ(UndoAll(), c.restored ? 0 : 1);
  EXPECT_TRUE(SameBytes(ReadFile(file), (c.restored ? old_content_ : now))) << "file as expected";
  EXPECT_EQ(fs::exists(undo_folder_ + "/file.txt_0"), !c.restored) << "copy kept unless restored";
  EXPECT_EQ(ErrorLogText().find(file + " changed since the replace") == std::string::npos,
            c.restored)
      << ErrorLogText();
}

// The user starts the next replace run instead of Undo. The copy of a file
// the kill left torn is the only whole copy of it: it is kept and named.
TEST_P(EarlierVersionNotes, ANextRunKeepsOnlyTheCopyOfATornFile) {
  const EarlierCase& c = GetParam();
  const std::string file = KilledRun(c);
  const std::string now = ReadFile(file);
  Start();
  AddFile("work/other.txt", "alpha");
  SetFind("alpha");
  api::ReplaceBlock("A", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);

  const std::string copy = undo_folder_ + "/file.txt_0";
  const bool torn = c.file == EarlierCase::File::kTornInPlace;
  EXPECT_TRUE(SameBytes(ReadFile(file), now)) << "the file is not the run's to change";
  ASSERT_EQ(fs::exists(copy), torn);
  if (torn) {
    EXPECT_TRUE(SameBytes(ReadFile(copy), old_content_));
  }
  EXPECT_EQ(ErrorLogText().find(copy + " was kept: it holds " + file +
                                " as it was before a rewrite in place that did not finish," +
                                " and is the only whole copy of it") != std::string::npos,
            torn)
      << ErrorLogText();
  EXPECT_EQ(api::GetUndoList(), 1) << "the new run's file alone";
}

INSTANTIATE_TEST_SUITE_P(
    Notes, EarlierVersionNotes,
    ::testing::Values(
        EarlierCase{"in_place_torn_by_the_kill", EarlierCase::File::kTornInPlace, "in place", true},
        EarlierCase{"in_place_then_saved_over", EarlierCase::File::kSavedOverSince, "in place",
                    false},
        EarlierCase{"exact_by_the_earlier_hash", EarlierCase::File::kWrittenWhole, "exactly", true},
        EarlierCase{"exact_by_the_earlier_hash_then_saved_over", EarlierCase::File::kSavedOverSince,
                    "exactly", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
