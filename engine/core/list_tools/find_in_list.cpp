#include "list_tools/find_in_list.h"

#include <string>
#include <vector>

#include "files/file_item.h"
#include "list_tools/file_column_text.h"
#include "list_tools/text_routines.h"

namespace tenvik {

namespace {

std::string ColumnText(const FileItem& item, int32_t column) {
  // The finder looks at the type name whatever the item's flag.
  if (column == TV_COL_TYPE) return item.type_name() ? *item.type_name() : std::string();
  return FileColumnText(item, column);
}

}  // namespace

bool ColumnTextMatches(std::string_view column_text, const FindInListRequest& request) {
  const char* begin = column_text.data();
  const char* end = begin + column_text.size();
  const char* pattern = request.text.data();
  const char* pattern_end = pattern + request.text.size();
  size_t length = 0;
  const char* found = SubstringSearch(begin, end, pattern, pattern_end, request.match_case, &length);
  if (found == nullptr) return false;
  const auto mode = static_cast<FindPosition>(request.position_mode);
  if (mode == FindPosition::AtEnd) {
    size_t next_length = 0;
    while (const char* next = SubstringSearch(found + length, end, pattern, pattern_end,
                                              request.match_case, &next_length)) {
      found = next;
      length = next_length;
    }
  }
  const auto first = static_cast<size_t>(found - begin);
  const size_t last = first + length - 1;
  if (request.whole_word && WholeWordTest(begin, first, last, column_text.size()) != 1)
    return false;
  if (mode == FindPosition::AtStart) return first == 0;
  if (mode == FindPosition::AtEnd) return last + 1 == column_text.size();
  return true;
}

int32_t FindInFileList(ItemList& list, const FindInListRequest& request) {
  const uint32_t count = list.Count();
  // Found while the host is asked; the selection changes after, in one go.
  std::vector<bool> found_at(count);
  const auto select_found = [&] {
    if (!request.select) return;
    for (uint32_t i = 0; i < count; ++i) {
      if (Item* item = list.GetAt(i)) item->state = found_at[i] ? 1 : 0;
    }
  };
  int32_t found = 0;
  for (uint32_t i = request.start; i < count; ++i) {
    const auto* item = static_cast<FileItem*>(list.GetAt(i));
    if (item == nullptr) continue;
    const std::string text = ColumnText(*item, request.column);
    if (text.empty()) continue;
    if (ColumnTextMatches(text, request)) {
      found_at[i] = true;
      if (request.stop_at_first) {
        select_found();
        return static_cast<int32_t>(i);
      }
      ++found;
    }
    if (list.PollWith(100) != 0) break;
    list.Progress(i, count);
  }
  select_found();
  return request.stop_at_first ? -1 : found;
}

}  // namespace tenvik
