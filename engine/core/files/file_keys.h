#pragma once
// Comparators of file items by ColumnType key, for sorting, duplicate
// selection and list comparison.
#include <cstdint>

#include "lists/item_list.h"

namespace tenvik {

// Keys 0-9 are the ColumnTypes, 10 the full path, 11 the real duplicate.
constexpr int32_t kFileKeyFullPath = 10;
constexpr int32_t kFileKeyRealDuplicate = 11;
constexpr int32_t kLastFileKey = 11;

// The comparator of a key 0-11; null for any other key.
Comparator FileComparator(int32_t key);

// Equal in name (ignoring case), size, write time and attributes together;
// the first comparison that differs decides.
int32_t CompareRealDuplicates(const Item& a, const Item& b);

// The single keys, for callers that name them.
int32_t CompareFileIcon(const Item& a, const Item& b);
int32_t CompareFileName(const Item& a, const Item& b);
int32_t CompareFileFolder(const Item& a, const Item& b);
int32_t CompareFileType(const Item& a, const Item& b);
int32_t CompareFileCreationTime(const Item& a, const Item& b);
int32_t CompareFileAccessTime(const Item& a, const Item& b);
int32_t CompareFileWriteTime(const Item& a, const Item& b);
int32_t CompareFileSize(const Item& a, const Item& b);
int32_t CompareFileAttributes(const Item& a, const Item& b);
int32_t CompareFileFullPath(const Item& a, const Item& b);
int32_t CompareFileFlag(const Item& a, const Item& b);

}  // namespace tenvik
