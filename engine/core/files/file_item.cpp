#include "files/file_item.h"

#include "platform/slab_pool.h"

namespace tenvik {

namespace {
// Made once and never destroyed: items may outlive static destruction.
platform::SlabPool& Pool() {
  static auto* pool = new platform::SlabPool(sizeof(FileItem));
  return *pool;
}
}  // namespace

void* FileItem::operator new(size_t bytes) {
  if (bytes != sizeof(FileItem)) return ::operator new(bytes);
  return Pool().Take();
}

void FileItem::operator delete(void* item, size_t bytes) {
  if (item == nullptr) return;
  if (bytes != sizeof(FileItem)) {
    ::operator delete(item);
    return;
  }
  Pool().Give(item);
}

}  // namespace tenvik
