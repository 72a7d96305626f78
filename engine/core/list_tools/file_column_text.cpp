/*
 * Gives the text shown in one column of a file item. The name and folder come straight from the
 * item whatever its flag, and every other column is built into a local string by the type name or
 * a formatting routine. Unknown columns give an empty string.
 */
#include "list_tools/file_column_text.h"

#include "files/file_texts.h"

namespace tenvik {

std::string FileColumnText(const FileItem& item, int32_t column) {
  switch (column) {
    case TV_COL_FILENAME: return std::string(item.name());
    case TV_COL_PATH: return std::string(item.folder());
    default: break;
  }
  // A negative flag stops here, so a column after name and folder gives an empty string without
  // its accessor being read.
  if (item.flag < 0) return {};
  std::string text;
  switch (column) {
    case TV_COL_TYPE:
      if (item.type_name() != nullptr) text = *item.type_name();
      break;
    case TV_COL_CREATED: FormatFileTime(item.creation_time(), true, text); break;
    case TV_COL_ACCESSED: FormatFileTime(item.access_time(), false, text); break;
    case TV_COL_MODIFIED: FormatFileTime(item.write_time(), true, text); break;
    case TV_COL_SIZE: FormatFileSize(item.size(), text); break;
    case TV_COL_ATTRIB: FormatAttributes(item.attributes(), text); break;
    default: break;
  }
  return text;
}

}  // namespace tenvik
