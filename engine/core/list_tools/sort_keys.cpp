/*
 * Maps numeric key codes to comparator functions for the sort, result-list and duplicate exports.
 * The duplicate keys wrap the file comparators so that two items both lacking a name, folder or
 * path compare as -1, not 0. MarkDuplicates marks only on 0, so such items are never marked. Lists
 * whose items are not files get only the state key.
 */
#include "list_tools/sort_keys.h"

#include "files/file_item.h"
#include "files/file_keys.h"

namespace tenvik {

namespace {

// The cast relies on the caller's check of the list kind, as DuplicateKeyFor makes before using
// these wrappers.
const FileItem& AsFile(const Item& item) { return static_cast<const FileItem&>(item); }

int32_t DuplicateName(const Item& a, const Item& b) {
  // -1 in both directions makes the pair unequal but not ordered, and Ordering's bounded scans
  // tolerate that.
  if (AsFile(a).name().empty() && AsFile(b).name().empty()) return -1;
  return CompareFileName(a, b);
}

int32_t DuplicateFolder(const Item& a, const Item& b) {
  if (AsFile(a).folder().empty() && AsFile(b).folder().empty()) return -1;
  return CompareFileFolder(a, b);
}

int32_t DuplicateFullPath(const Item& a, const Item& b) {
  if (!AsFile(a).HasPath() && !AsFile(b).HasPath()) return -1;
  return CompareFileFullPath(a, b);
}

int32_t DuplicateReal(const Item& a, const Item& b) {
  if (AsFile(a).name().empty() && AsFile(b).name().empty()) return -1;
  return CompareRealDuplicates(a, b);
}

}  // namespace

// Keys 0 and 3 give the same comparator; any key outside 0 to 3 gives none, which SortByKey
// reports as invalid.
Comparator ResultListKey(int32_t key) {
  switch (key) {
    case 0:
    case 3: return &CompareFileFlag;
    case 1: return &CompareFileName;
    case 2: return &CompareFileFolder;
    default: return nullptr;
  }
}

Comparator SortKeyFor(const ItemList& list, int32_t key) {
  if (list.kind() == ItemKind::File) return FileComparator(key);
  // State is the only key a non-file item has, so every other key is refused.
  return key == TV_COL_STATE ? &CompareState : nullptr;
}

Comparator DuplicateKeyFor(const ItemList& list, int32_t key) {
  if (list.kind() != ItemKind::File) return key == TV_COL_STATE ? &CompareState : nullptr;
  switch (key) {
    case TV_COL_FILENAME: return &DuplicateName;
    case TV_COL_PATH: return &DuplicateFolder;
    case kFileKeyFullPath: return &DuplicateFullPath;
    case kFileKeyRealDuplicate: return &DuplicateReal;
    // Keys without a wrapper compare exactly as the sort does, so items equal under that key are
    // marked.
    default: return FileComparator(key);
  }
}

}  // namespace tenvik
