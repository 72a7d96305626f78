#include "list_tools/find_in_list.h"

#include <string>
#include <vector>

#include "files/file_item.h"
#include "list_tools/file_column_text.h"
#include "patterns/literal_finder.h"
#include "text/ascii.h"

namespace tenvik {

namespace {

std::string ColumnText(const FileItem& item, int32_t column) {
  // The finder looks at the type name whatever the item's flag.
  if (column == TV_COL_TYPE) return item.type_name() ? *item.type_name() : std::string();
  return FileColumnText(item, column);
}

// True when `column_text` holds the request's text at the place it asks
// for. Only one occurrence is judged: the last one (looked for one after the
// other) for a match at the end, else the first.
bool ColumnTextMatches(std::string_view column_text, const FindInListRequest& request,
                       const patterns::LiteralFinder& finder) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(column_text.data());
  const size_t size = column_text.size();
  const size_t length = finder.size();
  size_t first = finder.Find(bytes, 0, size);
  if (first == patterns::LiteralFinder::npos) return false;
  const auto mode = static_cast<FindPosition>(request.position_mode);
  if (mode == FindPosition::AtEnd) {
    for (size_t next = finder.Find(bytes, first + length, size);
         next != patterns::LiteralFinder::npos; next = finder.Find(bytes, first + length, size)) {
      first = next;
    }
  }
  if (request.whole_word && !WholeWordTest(column_text, first, first + length)) return false;
  if (mode == FindPosition::AtStart) return first == 0;
  if (mode == FindPosition::AtEnd) return first + length == size;
  return true;
}

}  // namespace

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
  const patterns::LiteralFinder finder(request.text, request.match_case);
  int32_t found = 0;
  for (uint32_t i = request.start; i < count; ++i) {
    const auto* item = static_cast<FileItem*>(list.GetAt(i));
    if (item == nullptr) continue;
    const std::string text = ColumnText(*item, request.column);
    if (text.empty()) continue;
    if (ColumnTextMatches(text, request, finder)) {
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
