#include "files/file_item_pool.h"

#include <mutex>
#include <new>

#include "files/file_item.h"

namespace tenvik::file_item_pool {

namespace {

constexpr size_t kSlotSize = (sizeof(FileItem) + 7) / 8 * 8;

// Under AddressSanitizer every item comes from the general allocator, so a
// use of an item after it was freed is caught there instead of landing in a
// slot the pool handed on.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr size_t kSlotsPerBlock = 512;  // about 60 KB: below the allocator's mmap threshold

struct FreeSlot {
  FreeSlot* next;
};

struct Pool {
  std::mutex mutex;
  FreeSlot* free = nullptr;
  char* block = nullptr;  // the newest block's unused part, carved in order
  size_t left = 0;        // slots left in it
};

// Never destroyed: items may still be given back while the process ends.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void* Take(size_t size) {
  if (!kPooled || size > kSlotSize) return ::operator new(size);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  if (FreeSlot* slot = pool.free) {
    pool.free = slot->next;
    return slot;
  }
  if (pool.left == 0) {
    pool.block = static_cast<char*>(::operator new(kSlotSize * kSlotsPerBlock));
    pool.left = kSlotsPerBlock;
  }
  void* slot = pool.block;
  pool.block += kSlotSize;
  --pool.left;
  return slot;
}

void Give(void* slot, size_t size) {
  if (slot == nullptr) return;
  if (!kPooled || size > kSlotSize) {
    ::operator delete(slot);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  pool.free = new (slot) FreeSlot{pool.free};
}

}  // namespace tenvik::file_item_pool
