/*
 * Compares file items key by key, for sorting and duplicate handling. Each comparator casts its
 * Items to FileItem, so it serves lists of file items only. Numeric keys go through Order and text
 * keys through CompareMissingFirst. FileComparator maps a key number to a comparator through a
 * table, and CompareRealDuplicates chains four keys.
 */
#include "files/file_keys.h"

#include <string_view>

#include "files/file_item.h"
#include "text/ascii.h"

namespace tenvik {

namespace {

// The cast is unchecked, so callers must pass file items.
const FileItem& AsFile(const Item& item) { return static_cast<const FileItem&>(item); }

template <class T>
int32_t Order(T a, T b) {
  // Gives a three-way result from < and > alone: any pair that is neither less nor greater gives
  // 0.
  return a < b ? -1 : (a > b ? 1 : 0);
}


}  // namespace

int32_t CompareFileIcon(const Item& a, const Item& b) {
  return Order(AsFile(a).icon_index(), AsFile(b).icon_index());
}
int32_t CompareFileName(const Item& a, const Item& b) {
  return CompareMissingFirst(AsFile(a).name(), AsFile(b).name());
}
int32_t CompareFileFolder(const Item& a, const Item& b) {
  return CompareMissingFirst(AsFile(a).folder(), AsFile(b).folder());
}
int32_t CompareFileType(const Item& a, const Item& b) {
  // A type that was never read gives a null name, which is compared as an empty view.
  const std::string* ta = AsFile(a).type_name();
  const std::string* tb = AsFile(b).type_name();
  return CompareMissingFirst(ta ? std::string_view(*ta) : std::string_view{},
                      tb ? std::string_view(*tb) : std::string_view{});
}
int32_t CompareFileCreationTime(const Item& a, const Item& b) {
  return Order(AsFile(a).creation_time(), AsFile(b).creation_time());
}
int32_t CompareFileAccessTime(const Item& a, const Item& b) {
  return Order(AsFile(a).access_time(), AsFile(b).access_time());
}
int32_t CompareFileWriteTime(const Item& a, const Item& b) {
  return Order(AsFile(a).write_time(), AsFile(b).write_time());
}
int32_t CompareFileSize(const Item& a, const Item& b) {
  return Order(AsFile(a).size(), AsFile(b).size());
}
int32_t CompareFileAttributes(const Item& a, const Item& b) {
  return Order(AsFile(a).attributes(), AsFile(b).attributes());
}
int32_t CompareFileFullPath(const Item& a, const Item& b) {
  return CompareMissingFirst(AsFile(a).path(), AsFile(b).path());
}
// This comparator is not in the key table, so only callers that name it use it.
int32_t CompareFileFlag(const Item& a, const Item& b) {
  return Order(AsFile(a).flag, AsFile(b).flag);
}

int32_t CompareRealDuplicates(const Item& a, const Item& b) {
  // The key order sets the sort: two files named "a.txt" of 10 and 20 bytes give -1 from size
  // before write time is looked at. The result is 0 only when all four keys match.
  for (Comparator key :
       {&CompareFileName, &CompareFileSize, &CompareFileWriteTime, &CompareFileAttributes}) {
    const int32_t order = key(a, b);
    if (order != 0) return order;
  }
  return 0;
}

Comparator FileComparator(int32_t key) {
  // The table index is the key: 0 is CompareState, 10 the full path and 11 the real duplicate, so
  // the twelve entries end at kLastFileKey.
  static constexpr Comparator kByKey[] = {
      &CompareState,        &CompareFileIcon,       &CompareFileName,
      &CompareFileFolder,       &CompareFileType,       &CompareFileCreationTime,
      &CompareFileAccessTime,   &CompareFileWriteTime,  &CompareFileSize,
      &CompareFileAttributes,   &CompareFileFullPath,   &CompareRealDuplicates,
  };
  // A negative key or one above 11 gives null, so callers must check the result before calling it.
  if (key < 0 || key > kLastFileKey) return nullptr;
  return kByKey[key];
}

}  // namespace tenvik
