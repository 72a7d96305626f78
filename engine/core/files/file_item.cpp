/*
 * Routes file item allocation through the item pool and builds the item of a listed file.
 */
#include "files/file_item.h"

#include "files/file_item_pool.h"

namespace tenvik {

void* FileItem::operator new(size_t size) { return file_item_pool::Take(size); }
// The size is passed back so Give can tell pool slots from general allocations by the same test
// Take used.
void FileItem::operator delete(void* item, size_t size) { file_item_pool::Give(item, size); }

std::unique_ptr<FileItem> FileItem::Listed(std::string_view path, const FileInfo* info,
                                           bool info_failed) {
  auto item = std::make_unique<FileItem>(path);
  if (info != nullptr) item->SetInfo(*info);
  // Set after SetInfo, so a failed query shows as -1 whatever information was copied.
  if (info_failed) item->flag = -1;
  return item;
}

}  // namespace tenvik
