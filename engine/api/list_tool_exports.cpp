// Sorting, duplicate selection, comparing, finding in lists and in the
// listed files, and saving a selection.
#include "api/exports.h"
#include "api/guard.h"
#include "files/file_keys.h"
#include "list_tools/compare_lists.h"
#include "list_tools/duplicates.h"
#include "list_tools/find_in_files.h"
#include "list_tools/find_in_list.h"
#include "list_tools/list_sort.h"
#include "list_tools/save_selection.h"
#include "list_tools/sort_keys.h"

namespace tenvik::api {

namespace {

// A flag above 1 counts as `above_one`; otherwise any non-zero value (a
// host's -1 for true among them) is on.
bool Flag01(int32_t value, bool above_one) { return value > 1 ? above_one : value != 0; }

// A null pointer and an empty text both count as no text, so every caller answers -1 for either
// one.
bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// Serves the three result-list sorts. The list must hold files or the call answers -1 without a
// log entry. The key goes through ResultListKey rather than SortKeyFor, and `routine` names the
// export in SortByKey's records.
int32_t SortFixedResultList(int32_t list_id, int32_t key, int32_t direction, const char* routine) {
  ItemList* list = FindListOf(list_id, ItemKind::File);
  if (list == nullptr) return -1;
  return SortByKey(*list, ResultListKey(key), direction, routine);
}

}  // namespace

int32_t Sort(int32_t list_id, int32_t key, int32_t direction) {
  return Guarded("Sort", -1, [&] {
    ItemList* list = get_list(list_id);
    if (list == nullptr) {
      // A missing list is logged here, whereas the fixed result lists answer -1 with nothing
      // logged.
      LogError("The list pointer is NULL", "Getting list pointer", "Sort");
      return -1;
    }
    // The key number is read against the list itself through SortKeyFor, so the comparator it
    // picks can depend on the list.
    return SortByKey(*list, SortKeyFor(*list, key), direction, "Sort");
  });
}

int32_t SortResult(int32_t key, int32_t direction) {
  return Guarded("SortResult", -1,
                 [&] { return SortFixedResultList(TV_RESULT_LIST, key, direction, "SortResult"); });
}

int32_t SortResultNoMatch(int32_t key, int32_t direction) {
  return Guarded("SortResultNoMatch", -1, [&] {
    return SortFixedResultList(TV_NO_MATCH_LIST, key, direction, "SortResultNoMatch");
  });
}

int32_t SortResultError(int32_t key, int32_t direction) {
  return Guarded("SortResultError", -1, [&] {
    return SortFixedResultList(TV_ERROR_LIST, key, direction, "SortResultError");
  });
}

int32_t SelectDuplicates(int32_t list_id, int32_t key) {
  return Guarded("SelectDuplicates", -1, [&] {
    ItemList* list = get_list(list_id);
    if (list == nullptr) {
      LogError("The list pointer is NULL", "Getting list pointer", "SelectDuplicates");
      return -1;
    }
    const Comparator comparator = DuplicateKeyFor(*list, key);
    // A key that DuplicateKeyFor does not know yields no comparator; it is logged as an invalid
    // option and nothing is selected.
    if (comparator == nullptr) {
      LogError("Option is invalid", "Checking duplicate option", "SelectDuplicates");
      return -1;
    }
    return SelectDuplicatesBy(*list, comparator, "SelectDuplicates");
  });
}

int32_t CompareLists(int32_t key, int32_t keep) {
  return Guarded("CompareLists", -1, [&] {
    // The scan list against the folder list: the two lists of files.
    ItemList* first = FindListOf(TV_SCAN_LIST, ItemKind::File);
    ItemList* second = FindListOf(TV_FOLDER_LIST, ItemKind::File);
    if (first == nullptr || second == nullptr) return -1;
    Comparator comparator = FileComparator(key);
    // An unknown key falls back to the state column's comparator, so a bad key never fails the
    // comparison; only a missing list does.
    if (comparator == nullptr) comparator = FileComparator(TV_COL_STATE);
    // Any non-zero keep counts as true, for example -1 or 2.
    return CompareFileLists(*first, *second, comparator, keep != 0);
  });
}

int32_t FindInList(int32_t list_id, int32_t column, const char* text, int32_t whole_word,
                   int32_t match_case, int32_t start_index, int32_t position_mode,
                   int32_t stop_at_first, int32_t select) {
  return Guarded("FindInList", -1, [&] {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    if (list == nullptr || !HasText(text)) return -1;
    // The start must lie inside the list. With 10 items, 0 to 9 pass, while 10 or -3 answer -1.
    // The sign is tested before the cast to unsigned.
    if (start_index < 0 || static_cast<uint32_t>(start_index) >= list->Count()) return -1;
    FindInListRequest request;
    // A column past TV_COL_ATTRIB is searched as the state column instead of being refused.
    request.column = column > TV_COL_ATTRIB ? TV_COL_STATE : column;
    request.text = text;
    // Through Flag01, a value of 2 or more turns whole_word and match_case off but turns
    // stop_at_first on. For example, 2 makes whole_word false and stop_at_first true, while -1
    // makes all three true.
    request.whole_word = Flag01(whole_word, false);
    request.match_case = Flag01(match_case, false);
    request.start = static_cast<uint32_t>(start_index);
    request.position_mode = position_mode;
    request.stop_at_first = Flag01(stop_at_first, true);
    // Select takes plain non-zero, with no above-one rule.
    request.select = select != 0;
    return FindInFileList(*list, request);
  });
}

int32_t FindInFiles(int32_t list_id, const char* text, int32_t deselect_first, int32_t whole_word,
                    int32_t match_case) {
  return Guarded("FindInFiles", -1, [&] {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    if (list == nullptr || !HasText(text)) return -1;
    FindInFilesRequest request;
    request.text = text;
    request.deselect_first = deselect_first != 0;
    // These flags are plain non-zero, unlike FindInList's, so a whole_word of 2 turns the option
    // on here.
    request.whole_word = whole_word != 0;
    request.match_case = match_case != 0;
    return FindInFileContents(*list, request);
  });
}

int32_t SaveSelection(int32_t list_id, const char* file_name, const char* separator,
                      const uint8_t* column_flags) {
  return Guarded("SaveSelection", -1, [&] {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    // The file name, separator and column flags must all be present, and the list must hold files.
    if (list == nullptr || !HasText(file_name) || !HasText(separator) || column_flags == nullptr)
      return -1;
    return SaveSelectedColumns(*list, file_name, separator, column_flags);
  });
}

// There is no clipboard in the engine: copying is the program's business.
// It still keeps to the frame, as every export does.
int32_t CopyToClipboard() {
  // Answers 0 whether the frame admits or refuses the call, since 0 is also its failure value.
  return Guarded("CopyToClipboard", 0, [] { return 0; });
}

}  // namespace tenvik::api

namespace tenvik {

std::span<const TvExportEntry> ListToolExports() {
  // The table also names the string-pair and replace-list exports defined in
  // string_pair_exports.cpp, so they are listed within this family.
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(Sort),              TV_EXPORT_ENTRY(SortResult),
      TV_EXPORT_ENTRY(SelectDuplicates),  TV_EXPORT_ENTRY(SaveSelection),
      TV_EXPORT_ENTRY(FindInList),        TV_EXPORT_ENTRY(CompareLists),
      TV_EXPORT_ENTRY(FindInFiles),       TV_EXPORT_ENTRY(CopyToClipboard),
      TV_EXPORT_ENTRY(AddStringPair),     TV_EXPORT_ENTRY(UpdateStringPair),
      TV_EXPORT_ENTRY(LoadStringPair),    TV_EXPORT_ENTRY(SaveStringPair),
      TV_EXPORT_ENTRY(GetFindString),     TV_EXPORT_ENTRY(GetReplaceString),
      TV_EXPORT_ENTRY(SortString),        TV_EXPORT_ENTRY(SortResultNoMatch),
      TV_EXPORT_ENTRY(SortResultError),   TV_EXPORT_ENTRY(save_replace_list),
      TV_EXPORT_ENTRY(get_replace_value), TV_EXPORT_ENTRY(sort_replace_list),
      TV_EXPORT_ENTRY(load_replace_list),
  };
  // The static array lives for the whole run, so the returned span stays valid after the call.
  return entries;
}

}  // namespace tenvik
