#include "drivers/engine_steps.h"

// Placeholders until the writer, undo and view layers are merged.
namespace tenvik::drivers {

void LayoutMatchView(FilePath&, bool, std::string_view, bool) {}
void ResetMatchView() {}
int32_t ClearUndoFolder() { return -1; }
int32_t SafeStore(const std::string&, const char*) { return -1; }
int32_t FillFromReplaceList(bool) { return -1; }
int32_t FillFromReplaceMatches(int32_t, bool) { return -1; }
RewriteResult WriteReplaced(const char*, FilePath&, std::string_view, int32_t, bool) { return {}; }
RewriteResult WriteMatchReplacements(const char*, FilePath&, int32_t) { return {}; }
RewriteResult WriteNumbered(const char*, FilePath&, std::string_view, std::string_view, int32_t,
                            int32_t, int32_t, bool) {
  return {};
}
RewriteResult WriteCaseChanged(const char*, FilePath&, int32_t) { return {}; }

}  // namespace tenvik::drivers
