#include "drivers/engine_steps.h"
#include "files/file_path.h"
#include "state/engine.h"
#include "undo/undo_store.h"
#include "writers/match_writers.h"
#include "writers/own_names.h"
#include "writers/replacement_fill.h"

// Safe copies, replacement fills and the writers of a replace run.
namespace tenvik::drivers {

namespace {

PatternEngine& FindEngine() { return *engine().find_engine; }

// Runs a writer on the loaded file, the undo store's hooks handed down,
// telling a Cancel (the run ends) from a failure (a record says why and the
// run goes on).
template <class Write>
RewriteResult Rewrite(const char* routine, FilePath& file, Write&& write) {
  RewriteResult result;
  writers::RewriteTarget target;
  target.path = file.c_path();
  target.routine = routine;
  target.loaded = file.load_stamp();
  target.undo = engine().undo_store->Hooks();
  target.interrupted = &result.interrupted;
  result.written = write(FindEngine(), target);
  if (result.written >= 0) result.interrupted = false;
  return result;
}

}  // namespace

void PutBackInterruptedRewrites(const char* routine) {
  engine().undo_store->PutBackInterruptedRewrites(routine);
}

int32_t ClearUndoFolder(const char* routine) {
  // A new run looks again in each folder it writes to for temporaries a crash left.
  writers::ForgetSweptFolders();
  UndoStore& store = *engine().undo_store;
  const int32_t cleared = store.ClearUndoFolder(routine);
  // Without an undo folder there is nothing to empty; safe copies then fail file by file.
  return cleared < 0 && !store.has_file() ? 1 : cleared;
}

int32_t SafeStore(const std::string& path, const char* routine) {
  return engine().undo_store->SafeStore(path.c_str(), routine);
}

int32_t FillFromReplaceList(bool caret) {
  return writers::FillFromReplaceList(FindEngine(), *engine().replace_list, caret);
}

int32_t FillFromReplaceMatches(int32_t match_number, bool caret) {
  return writers::FillFromReplaceMatches(FindEngine(), *engine().replace_engine, match_number,
                                         caret);
}

RewriteResult WriteReplaced(const char* routine, FilePath& file, std::string_view replacement,
                            int32_t block_mode, bool caret) {
  const std::string text(replacement);
  return Rewrite(routine, file, [&](PatternEngine& find, const writers::RewriteTarget& target) {
    return writers::WriteReplaced(find, target, text.c_str(), block_mode, caret);
  });
}

RewriteResult WriteMatchReplacements(const char* routine, FilePath& file, int32_t block_mode) {
  return Rewrite(routine, file, [&](PatternEngine& find, const writers::RewriteTarget& target) {
    return writers::WriteMatchReplacements(find, target, block_mode);
  });
}

RewriteResult WriteNumbered(const char* routine, FilePath& file, std::string_view replacement,
                            std::string_view keyword, int64_t first_value, int32_t increment,
                            int32_t block_mode, bool caret) {
  const std::string text(replacement);
  const std::string key(keyword);
  return Rewrite(routine, file, [&](PatternEngine& find, const writers::RewriteTarget& target) {
    return writers::WriteNumbered(find, target, text.c_str(), key.c_str(), first_value, increment,
                                  block_mode, caret);
  });
}

RewriteResult WriteCaseChanged(const char* routine, FilePath& file, int32_t case_mode) {
  return Rewrite(routine, file, [&](PatternEngine& find, const writers::RewriteTarget& target) {
    return writers::WriteCaseChanged(find, target, case_mode);
  });
}

}  // namespace tenvik::drivers
