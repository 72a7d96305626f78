/*
 * Keeps a single global set of engine objects and creates, destroys and looks up its lists.
 * CreateEngine destroys any earlier set and makes each object. It then makes the new error log the
 * one in use, hands the writers a function that reports the undo and log files, and gives the
 * reporters their hooks. DestroyEngine undoes these steps. EngineExists tests only the error log.
 */
#include "state/engine.h"

#include "bridge/callbacks.h"
#include "writers/engine_files.h"

namespace tenvik {

namespace {
EngineObjects g_engine;
}

EngineObjects& engine() { return g_engine; }

bool EngineExists() { return g_engine.error_log != nullptr; }

void DestroyEngine() {
  // The writers' guard reads undo_store and error_log through g_engine, so it is removed before
  // either of them is reset.
  writers::GuardEngineFiles(nullptr);
  EngineObjects& e = g_engine;
  e.folder_finder.reset();
  e.scan_finder.reset();
  e.result_list.reset();
  e.no_match_list.reset();
  e.error_list.reset();
  e.string_pair_list.reset();
  e.replace_list.reset();
  e.find_engine.reset();
  e.exclusion_engine.reset();
  e.replace_engine.reset();
  e.undo_store.reset();
  // The log stops being the one in use before it is destroyed.
  UseErrorLog(nullptr);
  e.error_log.reset();
  e.match_view.reset();
  bridge::FreeTextBuffer();
}

void CreateEngine() {
  DestroyEngine();
  EngineObjects& e = g_engine;
  e.folder_finder = std::make_unique<FileFinder>();
  e.scan_finder = std::make_unique<FileFinder>();
  e.result_list = std::make_unique<ItemList>(ItemKind::File);
  e.no_match_list = std::make_unique<ItemList>(ItemKind::File);
  e.error_list = std::make_unique<ItemList>(ItemKind::File);
  e.string_pair_list = std::make_unique<ItemList>(ItemKind::StringPair);
  e.replace_list = std::make_unique<ItemList>(ItemKind::ReplaceValue);
  e.find_engine = std::make_unique<PatternEngine>();
  e.exclusion_engine = std::make_unique<PatternEngine>();
  e.replace_engine = std::make_unique<PatternEngine>();
  e.undo_store = std::make_unique<UndoStore>();
  e.error_log = std::make_unique<ErrorLog>();
  UseErrorLog(e.error_log.get());
  e.match_view = std::make_unique<MatchView>();
  // The writers stand below the store and the log: where their files are
  // is handed down.
  writers::GuardEngineFiles([] {
    const EngineObjects& objects = g_engine;
    writers::EngineFiles files;
    if (objects.undo_store && objects.undo_store->has_file()) {
      files.undo_list = objects.undo_store->list_file();
      files.made = &objects.undo_store->made_files();
    }
    if (objects.error_log) files.error_file = objects.error_log->file();
    return files;
  });

  Reporter* with_hooks[] = {
      e.folder_finder.get(),  e.scan_finder.get(),      e.string_pair_list.get(),
      e.result_list.get(),    e.no_match_list.get(),    e.error_list.get(),
      e.replace_list.get(),   e.find_engine.get(),      e.exclusion_engine.get(),
      e.replace_engine.get(), e.undo_store.get(),       e.match_view.get(),
  };
  // Each of the twelve reporters gets the bridge's interrupt and progress hooks; the error log is
  // not among them.
  for (Reporter* object : with_hooks) {
    object->SetInterruptHook(&bridge::interr);
    object->SetProgressHook(&bridge::report);
  }
  bridge::AllocateTextBuffer();
}

ItemList* FindList(int32_t list_id) {
  EngineObjects& e = g_engine;
  switch (list_id) {
    case TV_FOLDER_LIST: return e.folder_finder.get();
    case TV_SCAN_LIST: return e.scan_finder.get();
    case TV_STRING_PAIR_LIST: return e.string_pair_list.get();
    // The undo and match lists live inside their owners, so null is returned when the owner is
    // absent, as for the other ids once their objects are reset.
    case TV_UNDO_LIST: return e.undo_store ? &e.undo_store->list() : nullptr;
    case TV_RESULT_LIST: return e.result_list.get();
    case TV_MATCH_LIST: return e.find_engine ? &e.find_engine->match_list() : nullptr;
    case TV_NO_MATCH_LIST: return e.no_match_list.get();
    case TV_ERROR_LIST: return e.error_list.get();
    case TV_REPLACE_LIST: return e.replace_list.get();
    case TV_EXCLUSION_MATCH_LIST:
      return e.exclusion_engine ? &e.exclusion_engine->match_list() : nullptr;
    case TV_REPLACE_MATCH_LIST:
      return e.replace_engine ? &e.replace_engine->match_list() : nullptr;
    default: return nullptr;
  }
}

ItemList* FindListOf(int32_t list_id, ItemKind kind) {
  ItemList* list = FindList(list_id);
  return list != nullptr && list->kind() == kind ? list : nullptr;
}

ItemList* get_list(int32_t list_id) {
  try {
    ItemList* list = FindList(list_id);
    // Anything thrown while finding or recording is caught and recorded with LogErrorNoThrow, so
    // no exception leaves get_list.
    if (list == nullptr) LogError("", "Error retrieving list handler", "get_list");
    return list;
  } catch (...) {
    LogErrorNoThrow("Runtime error", "Default error handler", "get_list");
    return nullptr;
  }
}

ItemList* get_list_of(int32_t list_id, ItemKind kind) {
  ItemList* list = get_list(list_id);
  // A kind mismatch yields null with no record, unlike an unknown id.
  return list != nullptr && list->kind() == kind ? list : nullptr;
}

}  // namespace tenvik
