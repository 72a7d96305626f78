#include "list_tools/find_in_files.h"

#include <cstring>

#include "bridge/callbacks.h"
#include "files/file_item.h"
#include "list_tools/text_routines.h"

namespace tenvik {

bool ContentHolds(std::string_view content, const FindInFilesRequest& request) {
  const char* begin = content.data();
  const void* nul = std::memchr(begin, '\0', content.size());
  const char* end = nul != nullptr ? static_cast<const char*>(nul) : begin + content.size();
  const auto size = static_cast<size_t>(end - begin);
  const char* pattern = request.text.data();
  const char* pattern_end = pattern + request.text.size();
  size_t length = 0;
  for (const char* at = begin; at < end; ++at) {
    at = SubstringSearch(at, end, pattern, pattern_end, request.match_case, &length);
    if (at == nullptr) return false;
    if (!request.whole_word) return true;
    const auto first = static_cast<size_t>(at - begin);
    if (WholeWordTest(begin, first, first + length - 1, size) == 1) return true;
  }
  return false;
}

int32_t FindInFileContents(ItemList& list, const FindInFilesRequest& request) {
  bridge::ShowInfo("Now searching string in files");
  const uint32_t count = list.Count();
  if (request.deselect_first) {
    for (uint32_t i = 0; i < count; ++i) {
      if (Item* item = list.GetAt(i)) item->state = 0;
    }
  }
  int32_t selected = 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto* file = static_cast<FileItem*>(list.GetAt(i));
    if (file != nullptr && file->state == 0) {
      // A loader of its own leaves the listed information as it was and
      // frees the content at once. A long load polls the host itself and is
      // cut short on Cancel.
      FilePath loader(file->path());
      loader.SetInterruptHook(list.interrupt_hook());
      if (loader.Load() > 0 && ContentHolds(loader.content(), request)) {
        file->state = 1;
        ++selected;
      }
    }
    list.PollWith(1);  // finding in files goes on whatever the host answers
    list.Progress(i, count);
  }
  return selected;
}

}  // namespace tenvik
