// The string-pair list and the replace list: adding, changing, loading,
// saving, reading texts back and sorting. Their refusals log no record.
#include <string>

#include "api/exports.h"
#include "api/guard.h"
#include "api/string_pair_text.h"
#include "files/file_path.h"
#include "list_tools/list_sort.h"
#include "string_pairs/string_pair.h"
#include "string_pairs/string_pair_file.h"
#include "string_pairs/string_pair_keys.h"

namespace tenvik::api {

namespace {

// Each list must exist and hold its own kind of item; otherwise the helper gives null and the
// callers answer -1.
ItemList* Pairs() { return FindListOf(TV_STRING_PAIR_LIST, ItemKind::StringPair); }
ItemList* Values() { return FindListOf(TV_REPLACE_LIST, ItemKind::ReplaceValue); }

bool HasName(const char* name) { return name != nullptr && name[0] != '\0'; }

// Null becomes an empty text, so a missing find or replace text is stored as empty rather than
// refused.
std::string TextOrAbsent(const char* text) { return text == nullptr ? std::string() : text; }

StringPair* PairAt(int32_t index) {
  ItemList* pairs = Pairs();
  // A negative index is refused before the cast to size_t.
  if (pairs == nullptr || index < 0) return nullptr;
  return pairs->As<StringPair>(static_cast<size_t>(index));
}

}  // namespace

int32_t AddStringPair(const char* find_text, const char* replace_text) {
  return Guarded("AddStringPair", -1, [&] {
    ItemList* pairs = Pairs();
    if (pairs == nullptr) return -1;
    pairs->Append(std::make_unique<StringPair>(TextOrAbsent(find_text), TextOrAbsent(replace_text)));
    // The index is rebuilt after each append, and the answer is the new count; a list of 3 pairs
    // answers 4.
    pairs->BuildIndex();
    return static_cast<int32_t>(pairs->Count());
  });
}

int32_t UpdateStringPair(int32_t index, const char* find_text, const char* replace_text) {
  return Guarded("UpdateStringPair", -1, [&] {
    StringPair* pair = PairAt(index);
    if (pair == nullptr) return -1;
    // Passing null clears the field instead of keeping its old text.
    pair->find_text = TextOrAbsent(find_text);
    pair->replace_text = TextOrAbsent(replace_text);
    return 1;
  });
}

int32_t LoadStringPair(const char* file_name) {
  return Guarded("LoadStringPair", -1, [&] {
    ItemList* pairs = Pairs();
    if (pairs == nullptr || !HasName(file_name)) return -1;
    FilePath file(file_name);
    // A file that cannot be read leaves the pairs on screen as they were.
    if (file.Load() <= 0) return -1;
    // The pairs read from the file's content are put into the list by ReadStringPairs, whose
    // answer is returned.
    return ReadStringPairs(file.content(), *pairs);
  });
}

int32_t SaveStringPair(const char* file_name, int32_t selected_only) {
  return Guarded("SaveStringPair", -1, [&] {
    ItemList* pairs = Pairs();
    if (pairs == nullptr || !HasName(file_name)) return -1;
    // Any non-zero selected_only saves only the selected pairs.
    return WriteStringPairs(*pairs, file_name, selected_only != 0);
  });
}

int32_t GetFindString(int32_t index, char* buffer, int32_t size) {
  return Guarded("GetFindString", -1, [&] {
    const StringPair* pair = PairAt(index);
    if (pair == nullptr) return -1;
    // The copy into the buffer and its answer are left to CopyItemText.
    return CopyItemText(pair->find_text, buffer, size);
  });
}

int32_t GetReplaceString(int32_t index, char* buffer, int32_t size) {
  return Guarded("GetReplaceString", -1, [&] {
    const StringPair* pair = PairAt(index);
    if (pair == nullptr) return -1;
    return CopyItemText(pair->replace_text, buffer, size);
  });
}

int32_t get_replace_value(int32_t index, char* buffer, int32_t size) {
  return Guarded("get_replace_value", -1, [&] {
    ItemList* values = Values();
    // A missing list or a negative index answers -1 before the lookup.
    if (values == nullptr || index < 0) return -1;
    const auto* value = values->As<ReplaceValue>(static_cast<size_t>(index));
    if (value == nullptr) return -1;
    return CopyItemText(value->text, buffer, size);
  });
}

int32_t load_replace_list(const char* file_name) {
  return Guarded("load_replace_list", -1, [&] {
    ItemList* values = Values();
    if (values == nullptr) return -1;
    FilePath file;
    // Unlike LoadStringPair, a failed load here empties the list, and a bad name or a path SetPath
    // rejects counts as a failed load too.
    if (!HasName(file_name) || file.SetPath(file_name) == 0 || file.Load() <= 0) {
      values->Clear();  // a list file that gives nothing leaves no values
      return -1;
    }
    return ReadReplaceValues(file.content(), *values);
  });
}

int32_t save_replace_list(const char* file_name) {
  return Guarded("save_replace_list", -1, [&] {
    ItemList* values = Values();
    if (values == nullptr || !HasName(file_name)) return -1;
    // The file name must be present, as on load.
    return WriteReplaceValues(*values, file_name);
  });
}

int32_t SortString(int32_t key, int32_t direction) {
  return Guarded("SortString", -1, [&] {
    ItemList* pairs = Pairs();
    if (pairs == nullptr) return -1;
    // The key is read through StringPairKey; sort_replace_list uses ReplaceValueKey on the replace
    // list in the same way.
    return SortByKey(*pairs, StringPairKey(key), direction, "SortString");
  });
}

int32_t sort_replace_list(int32_t key, int32_t direction) {
  return Guarded("sort_replace_list", -1, [&] {
    ItemList* values = Values();
    if (values == nullptr) return -1;
    return SortByKey(*values, ReplaceValueKey(key), direction, "sort_replace_list");
  });
}

}  // namespace tenvik::api
