#pragma once
// The engine's process-wide objects, created by Initialize and destroyed by
// Terminate, and the list registry that turns a list id into a list.
#include <cstdint>
#include <memory>

#include "bridge/error_log.h"
#include "files/file_finder.h"
#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "undo/undo_store.h"
#include "view/match_view.h"

namespace tenvik {

struct EngineObjects {
  std::unique_ptr<FileFinder> folder_finder;
  std::unique_ptr<FileFinder> scan_finder;
  std::unique_ptr<ItemList> result_list;
  std::unique_ptr<ItemList> no_match_list;
  std::unique_ptr<ItemList> error_list;
  std::unique_ptr<ItemList> string_pair_list;
  std::unique_ptr<ItemList> replace_list;
  std::unique_ptr<PatternEngine> find_engine;
  std::unique_ptr<PatternEngine> exclusion_engine;
  std::unique_ptr<PatternEngine> replace_engine;
  std::unique_ptr<UndoStore> undo_store;
  std::unique_ptr<ErrorLog> error_log;
  std::unique_ptr<MatchView> match_view;
};

EngineObjects& engine();

// Destroys any earlier objects, then creates every object with its hooks.
void CreateEngine();
void DestroyEngine();
bool EngineExists();

// The list of a list id; none for an unknown id or while the engine objects
// do not exist, recorded in the error log when there is one.
ItemList* get_list(int32_t list_id);
// The same without a record.
ItemList* FindList(int32_t list_id);
// FindList, none also when the list holds another item kind.
ItemList* FindListOf(int32_t list_id, ItemKind kind);
// get_list, refused also when the list holds another item kind.
ItemList* get_list_of(int32_t list_id, ItemKind kind);

}  // namespace tenvik
