#include "files/file_item.h"

#include "files/file_item_pool.h"

namespace tenvik {

void* FileItem::operator new(size_t size) { return file_item_pool::Take(size); }
void FileItem::operator delete(void* item, size_t size) { file_item_pool::Give(item, size); }

}  // namespace tenvik
