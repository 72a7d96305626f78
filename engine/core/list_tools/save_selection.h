#pragma once
// Writing the chosen columns of a file list's selected items as delimited text.
#include <cstdint>
#include <string_view>

#include "lists/item_list.h"

namespace tenvik {

// One line per selected item: the columns whose ColumnFlags byte (2-9) is
// set, in column order, separated by `separator`, ended by CR LF (no line end
// when no column is chosen). Answers the number of items written (so far,
// when interrupted: those lines are saved), -1 when the file cannot be
// created or written (the previous file then stays as it was).
int32_t SaveSelectedColumns(ItemList& list, const char* path, std::string_view separator,
                            const uint8_t* column_flags);

// A field as it stands in a line: quoted, with its quotes doubled, when it
// holds the separator, a double quote, CR or LF, so that every line keeps its
// columns whatever a file name holds.
std::string DelimitedField(std::string_view text, std::string_view separator);

}  // namespace tenvik
