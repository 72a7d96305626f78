#include "drivers/engine_steps.h"
#include "files/file_path.h"
#include "state/engine.h"
#include "undo/undo_store.h"
#include "writers/match_writers.h"
#include "writers/replacement_fill.h"

// Safe copies, replacement fills and the writers of a replace run.
namespace tenvik::drivers {

namespace {

PatternEngine& FindEngine() { return *engine().find_engine; }

// A writer answers -1 both when it fails and when the host interrupts it; the
// run ends only for an interruption, so the writer's polls are watched.
InterruptHook g_watched_hook = nullptr;
bool g_interrupted = false;

int32_t WatchedInterrupt() {
  const int32_t answer = g_watched_hook ? g_watched_hook() : 0;
  if (answer != 0) g_interrupted = true;
  return answer;
}

template <class Write>
RewriteResult Watched(Write&& write) {
  PatternEngine& find = FindEngine();
  g_watched_hook = find.interrupt_hook();
  g_interrupted = false;
  if (g_watched_hook != nullptr) find.SetInterruptHook(&WatchedInterrupt);
  int32_t written = -1;
  try {
    written = write(find);
  } catch (...) {
    find.SetInterruptHook(g_watched_hook);
    throw;
  }
  find.SetInterruptHook(g_watched_hook);
  return RewriteResult{written, written < 0 && g_interrupted};
}

}  // namespace

int32_t ClearUndoFolder(const char* routine) {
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
  return Watched([&](PatternEngine& find) {
    return writers::WriteReplaced(find, file.c_path(), text.c_str(), block_mode, caret, routine,
                                  file.load_stamp());
  });
}

RewriteResult WriteMatchReplacements(const char* routine, FilePath& file, int32_t block_mode) {
  return Watched([&](PatternEngine& find) {
    return writers::WriteMatchReplacements(find, file.c_path(), block_mode, routine,
                                           file.load_stamp());
  });
}

RewriteResult WriteNumbered(const char* routine, FilePath& file, std::string_view replacement,
                            std::string_view keyword, int64_t first_value, int32_t increment,
                            int32_t block_mode, bool caret) {
  const std::string text(replacement);
  const std::string key(keyword);
  return Watched([&](PatternEngine& find) {
    return writers::WriteNumbered(find, file.c_path(), text.c_str(), key.c_str(), first_value,
                                  increment, block_mode, caret, routine, file.load_stamp());
  });
}

RewriteResult WriteCaseChanged(const char* routine, FilePath& file, int32_t case_mode) {
  return Watched([&](PatternEngine& find) {
    return writers::WriteCaseChanged(find, file.c_path(), case_mode, routine, file.load_stamp());
  });
}

}  // namespace tenvik::drivers
