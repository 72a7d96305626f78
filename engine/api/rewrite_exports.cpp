// The undo store's exports and the rewriting family's export table.
#include "api/exports.h"
#include "api/guard.h"
#include "bridge/callbacks.h"
#include "list_tools/list_sort.h"
#include "undo/undo_store.h"

namespace tenvik::api {

namespace {

// Can be null, and every caller below checks for that before use.
UndoStore* Store() { return engine().undo_store.get(); }

// Copies one text field of an undo entry into the caller's buffer: at most
// size - 1 bytes and a NUL. The buffer stays untouched when there is no
// entry or no text.
template <class Field>
int32_t CopyUndoField(int32_t index, char* buffer, int32_t size, Field field) {
  // The undo list must exist and hold undo entries. The buffer needs room for at least the NUL,
  // and a negative index is refused before the cast.
  ItemList* list = FindList(TV_UNDO_LIST);
  if (list == nullptr || list->kind() != ItemKind::UndoEntry || buffer == nullptr || size <= 0 ||
      index < 0) {
    return -1;
  }
  const auto* entry = list->As<UndoEntry>(static_cast<size_t>(index));
  // No entry at that index answers -1 with the buffer untouched.
  if (entry == nullptr) return -1;
  const std::string& text = field(*entry);
  // An empty field also answers -1 and writes nothing, so a caller cannot tell it from a missing
  // entry by the buffer alone.
  if (text.empty()) return -1;
  // Keeps room for the NUL. For example, a 10-byte text with a size of 4 copies its first 3 bytes
  // and a terminator.
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  text.copy(buffer, n);
  buffer[n] = '\0';
  return 1;
}

}  // namespace

int32_t SetUndoFile(const char* path) {
  return Guarded("SetUndoFile", -1, [&] {
    UndoStore* store = Store();
    return store != nullptr ? store->SetUndoFile(path) : -1;
  });
}

int32_t GetUndoList() {
  return Guarded("GetUndoList", -1, [&] {
    // The message is shown before the store is checked, so it also appears when the call answers
    // -1.
    bridge::ShowInfo("Retrieving list of safe-stored files");
    UndoStore* store = Store();
    return store != nullptr ? store->ReadList() : -1;
  });
}

int32_t Undo() {
  return Guarded("Undo", -1, [&] {
    bridge::ShowInfo("Restoring original files");
    UndoStore* store = Store();
    return store != nullptr ? store->Restore() : -1;
  });
}

int32_t ClearUndoList() {
  return Guarded("ClearUndoList", -1, [&] {
    UndoStore* store = Store();
    if (store == nullptr) return -1;
    // Only the store's in-memory list is emptied here; nothing in this code touches the files on
    // disk.
    store->list().Clear();
    return 1;
  });
}

int32_t SortUndo(int32_t key, int32_t direction) {
  return Guarded("SortUndo", -1, [&] {
    ItemList* list = FindList(TV_UNDO_LIST);
    if (list == nullptr) return -1;
    // The list is found by id without checking its kind, and the key is read through
    // UndoComparator.
    return SortByKey(*list, UndoComparator(key), direction, "SortUndo");
  });
}

int32_t GetOrigFile(int32_t index, char* buffer, int32_t size) {
  return Guarded("GetOrigFile", -1, [&] {
    // The lambda returns a reference to the field, so CopyUndoField reads the text in place.
    return CopyUndoField(index, buffer, size, [](const UndoEntry& e) -> auto& { return e.original; });
  });
}

int32_t GetSafeFile(int32_t index, char* buffer, int32_t size) {
  return Guarded("GetSafeFile", -1, [&] {
    return CopyUndoField(index, buffer, size, [](const UndoEntry& e) -> auto& { return e.safe_copy; });
  });
}

int32_t GetSafeTime(int32_t index, char* buffer, int32_t size) {
  return Guarded("GetSafeTime", -1, [&] {
    return CopyUndoField(index, buffer, size, [](const UndoEntry& e) -> auto& { return e.time; });
  });
}

}  // namespace tenvik::api

namespace tenvik {

std::span<const TvExportEntry> RewriteExports() {
  // The table also names get_word_count and save_occurrences, which are defined in
  // rewrite_text_exports.cpp.
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(Undo),          TV_EXPORT_ENTRY(SetUndoFile),
      TV_EXPORT_ENTRY(SortUndo),      TV_EXPORT_ENTRY(GetOrigFile),
      TV_EXPORT_ENTRY(GetSafeFile),   TV_EXPORT_ENTRY(GetSafeTime),
      TV_EXPORT_ENTRY(GetUndoList),   TV_EXPORT_ENTRY(ClearUndoList),
      TV_EXPORT_ENTRY(get_word_count), TV_EXPORT_ENTRY(save_occurrences),
  };
  return entries;
}

}  // namespace tenvik
