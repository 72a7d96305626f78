// Safe copies, replacement fills and the writers of a replace run.
#include "drivers/engine_steps.h"
#include "files/file_path.h"
#include "platform/file_lease.h"
#include "undo/undo_store.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/replacement_fill.h"

namespace tenvik::drivers {

namespace {

// Runs a writer on the loaded file, the undo store's hooks handed down,
// telling a Cancel (the run ends) from a failure (a record says why and the
// run goes on).
template <class Write>
RewriteResult Rewrite(const EngineParts& parts, const char* routine, FilePath& file,
                      const RewriteFlush& flush, Write&& write) {
  // The writer gets the address of result.interrupted and the handover slot, so it can fill both
  // while it runs.
  RewriteResult result;
  writers::RewriteTarget target;
  target.path = file.c_path();
  target.routine = routine;
  // The load stamp goes with the target so the writer works against the file as it was loaded.
  target.loaded = file.load_stamp();
  target.undo = parts.undo->Hooks();
  target.interrupted = &result.interrupted;
  target.copy_ready = flush.copy_ready;
  target.notes = flush.notes;
  target.hand_over = flush.hand_over;
  target.handover = &result.handover;
  // The writer runs on the run's find engine; its answer is the count written, negative when it
  // did not finish.
  result.written = write(*parts.find, target);
  // A finished write clears any interruption seen meanwhile: written 5 with interrupted set leaves
  // interrupted false, while written -1 keeps it.
  if (result.written >= 0) result.interrupted = false;
  return result;
}

}  // namespace

void PutBackInterruptedRewrites(const EngineParts& parts, const char* routine) {
  parts.undo->PutBackInterruptedRewrites(routine);
}

int32_t ClearUndoFolder(const EngineParts& parts, const char* routine, RunningMark& running) {
  // A new run looks again in each folder it writes to for temporaries a crash left.
  writers::ForgetSweptFolders();
  platform::ForgetFileSystems();
  UndoStore& store = *parts.undo;
  // Only an answer of 1 leaves a running mark. When the answer is negative and the store has no
  // undo file, the run is told 1 and goes on: -1 with no undo file gives 1, while -1 with an undo
  // file is passed back as -1.
  const int32_t cleared = store.ClearUndoFolder(routine);
  // A crash from here on leaves the mark, with undo on or off: the host
  // tells the last replace did not finish.
  if (cleared == 1) running.Make(store.running_file(), routine);
  // Without an undo folder there is nothing to empty; safe copies then fail file by file.
  return cleared < 0 && !store.has_file() ? 1 : cleared;
}

// Forwards to the undo store with the path as a C string, as do the helpers below with their own
// store calls.
int32_t SafeStore(const EngineParts& parts, const std::string& path, const char* routine) {
  return parts.undo->SafeStore(path.c_str(), routine);
}

// `staged` may be null, as PendingCopy::Take passes when the queue does not overlap, and then
// nothing is left staged. A refusal's reason comes back in `refused`, and Take treats any answer
// other than 1 as a refusal.
int32_t BeginSafeStore(const EngineParts& parts, const std::string& path, const char* routine,
                       writers::GroupedAppend& list_lines, std::shared_future<CopyOutcome>& stored,
                       std::string_view content, std::shared_ptr<UndoStore::StagedCopy>* staged,
                       std::string& refused) {
  return parts.undo->BeginSafeStore(path.c_str(), routine, list_lines, stored, content, staged,
                                    &refused);
}

// The staged copy goes without being committed; PendingCopy::Unused calls this for a copy never
// handed to a batch.
void DiscardCopy(const EngineParts& parts, UndoStore::StagedCopy& copy) {
  parts.undo->DiscardStaged(copy);
}

void ForgetFailedCopy(const EngineParts& parts, const CopyOutcome& outcome) {
  parts.undo->ForgetFailedCopy(outcome);
}

writers::ChangeNotes NoteChanges(const EngineParts& parts, std::shared_future<CopyOutcome> stored,
                                 writers::GroupedAppend& notes) {
  return parts.undo->NoteChanges(std::move(stored), notes);
}

void VoidCopy(const EngineParts& parts, const CopyOutcome& outcome, writers::GroupedAppend& notes,
              const char* routine) {
  parts.undo->Void(outcome, notes, routine);
}

void DropVoidLines(const EngineParts& parts, const char* routine) {
  parts.undo->DropVoidLines(routine);
}

// Tells the undo store that the file once known by `before` is now known by `after`, so its copy
// follows the file.
void CopyFollows(const EngineParts& parts, const platform::FileIdentity& before,
                 const platform::FileIdentity& after) {
  parts.undo->FileMoved(before, after);
}

// `caret` is handed through unchanged; the answer is the fill's own.
int32_t FillFromReplaceList(const EngineParts& parts, bool caret) {
  return writers::FillFromReplaceList(*parts.find, *parts.replace_list, caret);
}

int32_t FillFromReplaceMatches(const EngineParts& parts, int32_t match_number, bool caret) {
  return writers::FillFromReplaceMatches(*parts.find, *parts.replace, match_number, caret);
}

RewriteResult WriteReplaced(const EngineParts& parts, const char* routine, FilePath& file,
                            std::string_view replacement, int32_t block_mode, bool caret,
                            const RewriteFlush& flush) {
  // A string_view need not end in a NUL, so the text is copied into a std::string whose c_str()
  // lasts until Rewrite returns.
  const std::string text(replacement);
  // The lambda is called inside Rewrite before it returns, so capturing `text` and the other
  // arguments by reference is enough.
  return Rewrite(parts, routine, file, flush,
                 [&](PatternEngine& find, const writers::RewriteTarget& target) {
                   return writers::WriteReplaced(find, target, text.c_str(), block_mode, caret);
                 });
}

RewriteResult WriteMatchReplacements(const EngineParts& parts, const char* routine, FilePath& file,
                                     int32_t block_mode, const RewriteFlush& flush) {
  return Rewrite(parts, routine, file, flush,
                 [&](PatternEngine& find, const writers::RewriteTarget& target) {
                   return writers::WriteMatchReplacements(find, target, block_mode);
                 });
}

RewriteResult WriteNumbered(const EngineParts& parts, const char* routine, FilePath& file,
                            std::string_view replacement, std::string_view keyword,
                            int64_t first_value, int32_t increment, int32_t block_mode, bool caret,
                            const RewriteFlush& flush) {
  // Both views are copied for the same reason: the writer takes NUL-ended C strings.
  const std::string text(replacement);
  const std::string key(keyword);
  return Rewrite(parts, routine, file, flush,
                 [&](PatternEngine& find, const writers::RewriteTarget& target) {
                   return writers::WriteNumbered(find, target, text.c_str(), key.c_str(),
                                                 first_value, increment, block_mode, caret);
                 });
}

RewriteResult WriteCaseChanged(const EngineParts& parts, const char* routine, FilePath& file,
                               int32_t case_mode, const RewriteFlush& flush) {
  return Rewrite(parts, routine, file, flush,
                 [&](PatternEngine& find, const writers::RewriteTarget& target) {
                   return writers::WriteCaseChanged(find, target, case_mode);
                 });
}

}  // namespace tenvik::drivers
