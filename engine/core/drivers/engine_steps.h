#pragma once
// The engine operations a driver run is made of: searching with the three
// pattern engines, laying out the match view, safe copies and the writers.
// The drivers reach them only through these calls.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik {
class FilePath;
}

namespace tenvik::drivers {

struct SearchFlags {
  bool case_sensitive = false;
  bool whole_word = false;
};

// Searches the loaded text with the exclusion engine, recording its matches;
// the number found, below 0 when it does not take part (no pattern, failure).
int32_t SearchExclusion(std::string_view text, SearchFlags flags);
// Searches with the find engine, restricted by the exclusion engine's
// matches when `with_exclusion`; the number found, -1 on failure or interruption.
int32_t SearchFind(std::string_view text, SearchFlags flags, bool with_exclusion, bool inside);
// Searches with the replace engine, recording its matches.
int32_t SearchReplacePattern(std::string_view text, SearchFlags flags);
// Sets the find pattern from one string pair's find text; below 0 when refused.
int32_t SetFindPatternFromPair(std::string_view find_text, bool expression, bool caret);
// True when every string pair has a find text and every selected one gives
// a pattern a search can run with; the find engine is left as it is.
bool PairsAreSearchable(bool expression, bool caret);
bool FindEngineHasPattern();
bool ReplaceEngineHasPattern();

// Lays the find engine's searched text out in the match view for a review.
void LayoutMatchView(bool with_exclusion, std::string_view separator, bool inside);
void ResetMatchView();

// Puts back each file a crash left half rewritten in place; the first step
// of every replace run, refused or not.
void PutBackInterruptedRewrites(const char* routine);
// Empties the undo folder for a new run: 1 done (or no undo folder is
// named), 0 when the host interrupted, -1 when it could not be emptied
// (recorded under `routine`).
int32_t ClearUndoFolder(const char* routine);
// 1 when the file's safe copy is stored (once per run); records name `routine`.
int32_t SafeStore(const std::string& path, const char* routine);

// Replacement sources and writers over the find engine's kept matches of `file`.
int32_t FillFromReplaceList(bool caret);
int32_t FillFromReplaceMatches(int32_t match_number, bool caret);
struct RewriteResult {
  int32_t written = -1;      // matches written; -1 when the file was not rewritten
  bool interrupted = false;  // the host interrupted the rewrite (else a record says why)
};
// Records of a failed rewrite name `routine`.
RewriteResult WriteReplaced(const char* routine, FilePath& file, std::string_view replacement,
                            int32_t block_mode, bool caret);
RewriteResult WriteMatchReplacements(const char* routine, FilePath& file, int32_t block_mode);
// `first_value` may lie outside 32 bits (numbering carried on from earlier
// files): the file is then refused, never numbered with wrapped values.
RewriteResult WriteNumbered(const char* routine, FilePath& file, std::string_view replacement,
                            std::string_view keyword, int64_t first_value, int32_t increment,
                            int32_t block_mode, bool caret);
RewriteResult WriteCaseChanged(const char* routine, FilePath& file, int32_t case_mode);

}  // namespace tenvik::drivers
