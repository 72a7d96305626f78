#include "list_tools/find_in_files.h"

#include "bridge/callbacks.h"
#include "files/file_item.h"
#include "patterns/literal_finder.h"
#include "text/ascii.h"

namespace tenvik {

namespace {

// True when the content, up to its first NUL byte, holds the text (as a
// whole word when asked: each occurrence is tested, the search going on one
// byte after an occurrence that fails).
bool ContentHolds(std::string_view content, const patterns::LiteralFinder& finder,
                  bool whole_word) {
  content = content.substr(0, content.find('\0'));
  const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
  for (size_t from = 0;; ++from) {
    const size_t at = finder.Find(bytes, from, content.size());
    if (at == patterns::LiteralFinder::npos) return false;
    if (!whole_word || WholeWordTest(content, at, at + finder.size())) return true;
    from = at;
  }
}

}  // namespace

int32_t FindInFileContents(ItemList& list, const FindInFilesRequest& request) {
  bridge::ShowInfo("Now searching string in files");
  const uint32_t count = list.Count();
  if (request.deselect_first) {
    for (uint32_t i = 0; i < count; ++i) {
      if (Item* item = list.GetAt(i)) item->state = 0;
    }
  }
  const patterns::LiteralFinder finder(request.text, request.match_case);
  int32_t selected = 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto* file = static_cast<FileItem*>(list.GetAt(i));
    if (file != nullptr && file->state == 0) {
      // A loader of its own leaves the listed information as it was and
      // frees the content at once. A long load polls the host itself and is
      // cut short on Cancel.
      FilePath loader(file->path());
      loader.SetInterruptHook(list.interrupt_hook());
      if (loader.Load() > 0 && ContentHolds(loader.content(), finder, request.whole_word)) {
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
