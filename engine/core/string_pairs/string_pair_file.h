#pragma once
// The two line files of this folder's lists: string-pair files (".rsl": find
// text, a tab, the replacement, CR LF) and replace-list files (one value per
// line). Both are read with LF or CR LF line ends and written with CR LF.
#include <cstdint>
#include <string_view>

#include "lists/item_list.h"
#include "string_pairs/string_pair.h"

namespace tenvik {

// Replaces the list's pairs by those of a string-pair file's content, in
// one go once read (the list stays as it was while the host is called).
// Answers the number of pairs in the list, 0 when interrupted, -1 at an
// empty line or a NUL byte; the pairs read before take the list.
int32_t ReadStringPairs(std::string_view content, ItemList& pairs);

// Writes the pairs (all, or those whose state is not 0) as a new file that
// replaces `path` once complete. Answers the number written, 0 when
// interrupted, -1 when the file cannot be created or written; then the
// previous file stays as it was. A pair whose texts hold a tab, CR or LF
// cannot stand in a line: it is skipped with a record.
int32_t WriteStringPairs(ItemList& pairs, const char* path, bool selected_only);

// Replaces the list's values by every non-empty line, in one go as the
// pairs. Answers the number of values, 0 when interrupted, -1 at a NUL byte.
int32_t ReadReplaceValues(std::string_view content, ItemList& values);

// Writes every value and CR LF, as the pairs are written. Answers the number
// written, 0 when interrupted, -1 when the file cannot be created or written.
int32_t WriteReplaceValues(ItemList& values, const char* path);

// True when a text can stand in one field of a string-pair line.
bool FitsStringPairLine(std::string_view text);

}  // namespace tenvik
