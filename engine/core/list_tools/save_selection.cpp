/*
 * Writes the selected items of a file list as delimited lines, one per item. Each chosen column's
 * text comes from FileColumnText and passes through DelimitedField before joining. The host is
 * polled after each item, and the count is answered only when the output file closes without
 * error.
 */
#include "list_tools/save_selection.h"

#include <string>

#include "bridge/callbacks.h"
#include "files/file_item.h"
#include "list_tools/file_column_text.h"
#include "writers/output_file.h"

namespace tenvik {

// Separator ", ": "a, b" becomes "\"a, b\"" and say "hi" becomes "\"say \"\"hi\"\"\"", while "abc"
// is returned unchanged.
std::string DelimitedField(std::string_view text, std::string_view separator) {
  const bool plain = text.find_first_of("\"\r\n") == std::string_view::npos &&
                     text.find(separator) == std::string_view::npos;
  if (plain) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

int32_t SaveSelectedColumns(ItemList& list, const char* path, std::string_view separator,
                            const uint8_t* column_flags) {
  bridge::ShowInfo("Now saving selection to file");
  writers::OutputFile file;
  if (!file.Create(path, "SaveSelection")) return -1;
  const uint32_t count = list.Count();
  int32_t written = 0;
  std::string line;
  for (uint32_t i = 0; i < count; ++i) {
    const auto* item = static_cast<const FileItem*>(list.GetAt(i));
    if (item != nullptr && item->state == 1) {
      line.clear();
      bool first = true;
      for (int32_t column = TV_COL_FILENAME; column <= TV_COL_ATTRIB; ++column) {
        // The flags are indexed by column number, so the array must reach index TV_COL_ATTRIB.
        if (column_flags[column] == 0) continue;
        if (!first) line.append(separator);
        line.append(DelimitedField(FileColumnText(*item, column), separator));
        first = false;
      }
      // An item with no chosen column still counts as written, and it adds nothing to the file.
      if (!first) line.append("\r\n");
      file.Append(line);
      ++written;
    }
    // A nonzero poll ends the loop; the lines appended so far are still written when the file
    // closes.
    if (list.PollWith(100) != 0) break;
    list.Progress(i, count);
  }
  // The count comes back only when Close answers empty; any other answer gives -1.
  return file.Close().empty() ? written : -1;
}

}  // namespace tenvik
