#pragma once
// The texts of a file list's columns, in the forms the item accessors write
// them, for finding in a list and saving a selection.
#include <cstdint>
#include <string>

#include "files/file_item.h"

namespace tenvik {

// The text of column 2 (name) to 9 (attributes); empty for the other columns.
// Columns 4 to 9 are empty for an item whose flag is negative, and a time that
// cannot be shown in local time is empty.
std::string FileColumnText(const FileItem& item, int32_t column);

}  // namespace tenvik
