#pragma once
// The texts of a file list's columns, in the forms the item accessors write
// them, for finding in a list and saving a selection. Numbers are formatted
// without the user's locale.
#include <cstdint>
#include <string>

#include "files/file_item.h"

namespace tenvik {

// "dd/mm/yyyy hh:mm:ss" of a stored file time in local time ("dd/mm/yyyy hh:mm"
// without seconds); empty when the time cannot be converted.
std::string FileTimeText(uint64_t ticks, bool with_seconds);
// "1.5 KB" above 1024 bytes, else "1024 B".
std::string FileSizeText(uint64_t size);
// The letters R, H, A, S, C of the bits that are set, in this order.
std::string FileAttributeText(uint32_t attributes);

// The text of column 2 (name) to 9 (attributes); empty for the other columns.
// Columns 4 to 9 are empty for an item whose flag is negative.
std::string FileColumnText(const FileItem& item, int32_t column);

}  // namespace tenvik
