/*
 * A test fixture that prepares files for the writers and checks what they leave behind. SetUp
 * points the engine's undo list into the temporary folder. Load writes a file and makes its
 * content the find engine's searched text with an empty match list; AddMatch and MatchEvery then
 * place matches on that text. Target and ChangedByARun hand the undo store's hooks to the writer
 * in the same way a replace run does. The remaining helpers list a folder, spot leftover temporary
 * or private-copy files, and read a file's status.
 */
#include "writers/rewrite_fixture.h"

#include <algorithm>
#include <filesystem>

#include "api/exports.h"
#include "platform/file_status.h"
#include "state/engine.h"
#include "undo/undo_store.h"
#include "writers/safe_write.h"

namespace tenvik::testing {

void RewriteTest::SetUp() {
  EngineTest::SetUp();
  undo_folder_ = temp_.File("undo");
  undo_file_ = undo_folder_ + "/undo_list.txt";
  // Every test relies on this undo file being accepted, so a failure here stops the test before
  // any writer runs.
  ASSERT_EQ(api::SetUndoFile(undo_file_.c_str()), 1);
}

PatternEngine& RewriteTest::find() { return *engine().find_engine; }

std::string RewriteTest::Load(std::string_view name, std::string_view content) {
  const std::string path = temp_.Write(name, content);
  // text_ keeps the exact bytes written, so MatchEvery and the tests' byte comparisons use the
  // same content as the file on disk.
  text_ = content;
  find().SetText(text_);
  // Clearing here keeps matches from an earlier Load out of this file's match list.
  find().match_list().Clear();
  return path;
}

void RewriteTest::AddMatch(size_t offset, size_t length, int32_t state, std::string replacement) {
  auto* match = new MatchRecord(offset, length);
  match->state = state;
  match->replacement = std::move(replacement);
  find().match_list().Append(match);
}

void RewriteTest::MatchEvery(std::string_view word) {
  // Each search restarts one past the previous hit, so overlapping occurrences are all matched:
  // "aa" in "aaa" gives matches at 0 and 1.
  for (size_t at = text_.find(word); at != std::string::npos; at = text_.find(word, at + 1)) {
    AddMatch(at, word.size());
  }
}

writers::RewriteTarget RewriteTest::Target(const char* path, const char* routine) {
  writers::RewriteTarget target;
  target.path = path;
  target.routine = routine;
  target.undo = engine().undo_store->Hooks();
  return target;
}

std::string RewriteTest::ChangedByARun(std::string_view name, std::string_view before,
                                       std::string_view after) {
  const std::string path = temp_.Write(name, before);
  UndoStore& store = *engine().undo_store;
  writers::GroupedAppend list_lines;
  std::shared_future<UndoStore::CopyOutcome> stored;
  // The store must answer 1 here; the future it fills is read later by NoteChanges to build the
  // request's notes.
  EXPECT_EQ(store.BeginSafeStore(path.c_str(), "test", list_lines, stored), 1);
  writers::SafeWriteRequest request;
  request.path = path;
  request.routine = "test";
  request.notes = store.NoteChanges(stored, change_notes_);
  const writers::WriteResult written =
      writers::SafeRewrite(request, [&](writers::OutputSink& sink) { return sink.Put(after); });
  EXPECT_EQ(written.outcome, writers::WriteOutcome::Written);
  // The writer's before and after states of the file are passed on so the undo store learns of the
  // rewrite, as a run would tell it.
  store.FileMoved(written.before, written.after);
  return path;
}

std::vector<std::string> RewriteTest::Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool RewriteTest::TemporaryLeft(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    // Both the rewrite's temporary file and a private copy count as leftovers.
    if (name.starts_with(writers::kTemporaryPrefix) || name.starts_with(writers::kPrivateCopyPrefix))
      return true;
  }
  return false;
}

platform::FileStatus RewriteTest::Status(const std::string& path) {
  platform::FileStatus status;
  // The call's answer is ignored, so a path that cannot be read yields a default-constructed
  // status.
  platform::StatPathNoFollow(path, status);
  return status;
}

}  // namespace tenvik::testing
