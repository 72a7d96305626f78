/*
 * Gives each listed engine step a body that does no work: every int32_t step answers -1, the two
 * view steps return at once, and each writer returns a value-initialized WriteResult, so nothing
 * is searched, stored, filled or written.
 */
#include "drivers/engine_steps.h"

#include "files/file_path.h"

// Placeholders until the pattern, writer, undo and view layers are merged.
namespace tenvik::drivers {

// A -1 answer lies below the 0 of a search that finds nothing, so a caller testing for a negative
// count sees a failure.
int32_t SearchExclusion(std::string_view, SearchFlags) { return -1; }
int32_t SearchFind(std::string_view, SearchFlags, bool, bool) { return -1; }
int32_t SearchReplacePattern(std::string_view, SearchFlags) { return -1; }
int32_t SetFindPatternFromPair(std::string_view, bool, bool) { return -1; }
void LayoutMatchView(FilePath&, bool, std::string_view, bool) {}
void ResetMatchView() {}
int32_t ClearUndoFolder() { return -1; }
int32_t SafeStore(const std::string&) { return -1; }
int32_t FillFromReplaceList(bool) { return -1; }
int32_t FillFromReplaceMatches(int32_t, bool) { return -1; }
WriteResult WriteReplaced(FilePath&, std::string_view, int32_t, bool) { return {}; }
WriteResult WriteMatchReplacements(FilePath&, int32_t) { return {}; }
WriteResult WriteNumbered(FilePath&, std::string_view, std::string_view, int32_t, int32_t, int32_t,
                          bool) {
  return {};
}
WriteResult WriteCaseChanged(FilePath&, int32_t) { return {}; }

}  // namespace tenvik::drivers
