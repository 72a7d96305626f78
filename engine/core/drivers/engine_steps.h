#pragma once
// The engine operations a driver run is made of: searching with the three
// pattern engines, laying out the match view, safe copies and the writers.
// The drivers reach the engine's objects only through these calls, on the
// parts the export that starts the run hands down.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "undo/running_mark.h"
#include "undo/undo_store.h"
#include "writers/match_writers.h"

namespace tenvik {
class FilePath;
class ItemList;
class MatchView;
class PatternEngine;
class UndoStore;
}  // namespace tenvik

namespace tenvik::drivers {

// The engine's objects a run works on. The drivers stand below the
// process-wide objects: the export that starts a run hands these down. A
// missing part refuses the run.
struct EngineParts {
  ItemList* scan_list = nullptr;
  ItemList* result_list = nullptr;
  ItemList* no_match_list = nullptr;
  ItemList* error_list = nullptr;
  ItemList* string_pairs = nullptr;
  ItemList* replace_list = nullptr;
  PatternEngine* find = nullptr;
  PatternEngine* exclusion = nullptr;
  PatternEngine* replace = nullptr;
  MatchView* view = nullptr;
  UndoStore* undo = nullptr;
  std::string error_file;  // the error log's file; empty when none is set
};

struct SearchFlags {
  bool case_sensitive = false;
  bool whole_word = false;
};

// Searches the loaded text with the exclusion engine, recording its matches;
// the number found, below 0 when it does not take part (no pattern, failure).
int32_t SearchExclusion(const EngineParts& parts, std::string_view text, SearchFlags flags);
// Searches with the find engine, restricted by the exclusion engine's
// matches when `with_exclusion`; the number found, -1 on failure or
// interruption. Unless `listed`, the matches are only counted.
int32_t SearchFind(const EngineParts& parts, std::string_view text, SearchFlags flags,
                   bool with_exclusion, bool inside, bool listed = true);
// Searches with the replace engine, recording its matches.
int32_t SearchReplacePattern(const EngineParts& parts, std::string_view text, SearchFlags flags);
// Compiles one string pair's find text into `target`; below 0 when refused.
int32_t CompilePairPattern(PatternEngine& target, std::string_view find_text, bool expression,
                           bool caret);
// Sets the find pattern from one string pair's find text; below 0 when refused.
int32_t SetFindPatternFromPair(const EngineParts& parts, std::string_view find_text,
                               bool expression, bool caret);
// True when every string pair has a find text and every selected one gives
// a pattern a search can run with; the find engine is left as it is.
bool PairsAreSearchable(const EngineParts& parts, bool expression, bool caret);
bool FindEngineHasPattern(const EngineParts& parts);
bool ReplaceEngineHasPattern(const EngineParts& parts);
// The find engine's kept matches; the kept matches of a list of matches.
int32_t CountKept(const EngineParts& parts);
int32_t CountKept(const ItemList& matches);

// Lays the find engine's searched text out in the match view for a review.
void LayoutMatchView(const EngineParts& parts, bool with_exclusion, std::string_view separator,
                     bool inside);
void ResetMatchView(const EngineParts& parts);

// Puts back each file a crash left half rewritten in place; the first step
// of every replace run, refused or not.
void PutBackInterruptedRewrites(const EngineParts& parts, const char* routine);
// Empties the undo folder for a new run: 1 done (or no undo folder is
// named), 0 when the host interrupted, -1 when it could not be emptied
// (recorded under `routine`). Once emptied, `running` marks the run under
// way (UndoStore::running_file) until it is dropped.
int32_t ClearUndoFolder(const EngineParts& parts, const char* routine, RunningMark& running);
// 1 when the file's safe copy is stored (once per run); records name `routine`.
int32_t SafeStore(const EngineParts& parts, const std::string& path, const char* routine);
// The same in two halves (see UndoStore::BeginSafeStore): 1 with `stored`
// to wait on. The caller records a failure once, with its reason: a
// refusal's in `refused`, a copy's that failed later in its outcome (then
// forgotten by ForgetFailedCopy).
using CopyOutcome = UndoStore::CopyOutcome;
// `content`: the bytes read, which the copy holds. With `staged`, the
// copy waits there to be committed with its file's batch.
int32_t BeginSafeStore(const EngineParts& parts, const std::string& path, const char* routine,
                       writers::GroupedAppend& list_lines, std::shared_future<CopyOutcome>& stored,
                       std::string_view content,
                       std::shared_ptr<UndoStore::StagedCopy>* staged, std::string& refused);
// A staged copy whose file was left unchanged: it goes, never listed.
void DiscardCopy(const EngineParts& parts, UndoStore::StagedCopy& copy);
void ForgetFailedCopy(const EngineParts& parts, const CopyOutcome& outcome);
// What a rewrite tells the undo store of the file whose copy is `stored`.
writers::ChangeNotes NoteChanges(const EngineParts& parts, std::shared_future<CopyOutcome> stored,
                                 writers::GroupedAppend& notes);
// The run left the file unchanged after its copy was made: its entry goes.
void VoidCopy(const EngineParts& parts, const CopyOutcome& outcome, writers::GroupedAppend& notes,
              const char* routine);
// Once the run's undo lines are all appended: the void ones leave the list file.
void DropVoidLines(const EngineParts& parts, const char* routine);
// The undo store's safe copy follows a file rewritten under a new identity.
void CopyFollows(const EngineParts& parts, const platform::FileIdentity& before,
                 const platform::FileIdentity& after);

// Replacement sources and writers over the find engine's kept matches of `file`.
int32_t FillFromReplaceList(const EngineParts& parts, bool caret);
int32_t FillFromReplaceMatches(const EngineParts& parts, int32_t match_number, bool caret);
struct RewriteResult {
  int32_t written = -1;      // matches written; -1 when the file was not rewritten
  bool interrupted = false;  // the host interrupted the rewrite (else a record says why)
  // How the rewrite was left: handed over to be committed with a batch
  // (`staged` set: `written` counts once it is Written), or refused for
  // want of its copy.
  writers::RewriteHandOver handover;
};
// Where a rewrite's flush and rename may go, and the safe copy it waits
// for; left empty, it is done before the writer answers.
struct RewriteFlush {
  std::function<bool()> copy_ready;
  writers::ChangeNotes notes;  // the safe copy's keeper told of the change
  bool hand_over = false;      // committed later, with a batch of files
};
// Records of a failed rewrite name `routine`. The undo store's hooks go
// down to the writers with the file.
RewriteResult WriteReplaced(const EngineParts& parts, const char* routine, FilePath& file,
                            std::string_view replacement, int32_t block_mode, bool caret,
    const RewriteFlush& flush = {});
RewriteResult WriteMatchReplacements(const EngineParts& parts, const char* routine,
                                     FilePath& file, int32_t block_mode,
    const RewriteFlush& flush = {});
// `first_value` may lie outside 32 bits (numbering carried on from earlier
// files): the file is then refused, never numbered with wrapped values.
RewriteResult WriteNumbered(const EngineParts& parts, const char* routine, FilePath& file,
                            std::string_view replacement, std::string_view keyword,
                            int64_t first_value, int32_t increment, int32_t block_mode,
                            bool caret,
    const RewriteFlush& flush = {});
RewriteResult WriteCaseChanged(const EngineParts& parts, const char* routine, FilePath& file,
                               int32_t case_mode,
    const RewriteFlush& flush = {});

}  // namespace tenvik::drivers
