/*
 * Hands out blocks of one size under a spin lock. Take reuses the free list first, and otherwise
 * carves the next block from the current slab, adding a slab when too little of it is left. Give
 * pushes the block back onto the free list. A count of live blocks drives release: when it falls
 * to zero, every slab but the first is freed and carving starts again at the first slab's start.
 */
#include "platform/slab_pool.h"

#include <cstdlib>
#include <new>
#include <thread>

#include "platform/process.h"

namespace tenvik::platform {

namespace {

constexpr size_t kFirstSlab = size_t{64} << 10;
constexpr size_t kSlab = size_t{2} << 20;  // one huge page

class Lock {
 public:
  explicit Lock(std::atomic_flag& flag) : flag_(flag) {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~Lock() { flag_.clear(std::memory_order_release); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::atomic_flag& flag_;
};

}  // namespace

// Rounds the size up to a multiple of 16: 24 bytes gives (24 + 15) / 16 * 16 = 32.
SlabPool::SlabPool(size_t block_bytes) : block_((block_bytes + 15) / 16 * 16) {}

void* SlabPool::Take() {
  Lock lock(busy_);
  ++live_;
  if (free_ != nullptr) {
    Free* block = free_;
    free_ = block->next;
    return block;
  }
  // Once a new slab is added, the tail of the current slab that is too short for a block is left
  // unused.
  if (end_ - next_ < static_cast<std::ptrdiff_t>(block_) && !AddSlab()) {
    --live_;
    throw std::bad_alloc();
  }
  void* block = next_;
  next_ += block_;
  return block;
}

void SlabPool::Give(void* block) {
  Lock lock(busy_);
  auto* freed = static_cast<Free*>(block);
  freed->next = free_;
  free_ = freed;
  if (--live_ == 0) ReleaseAllButFirst();
}

bool SlabPool::AddSlab() {
  const size_t bytes = slabs_.empty() ? kFirstSlab : kSlab;
  try {
    slabs_.reserve(slabs_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto* start = static_cast<char*>(std::aligned_alloc(bytes, bytes));
  if (start == nullptr) return false;
  if (bytes == kSlab) AdviseHugePages(start, bytes);
  slabs_.push_back({start, bytes});
  next_ = start;
  end_ = start + bytes;
  return true;
}

void SlabPool::ReleaseAllButFirst() {
  free_ = nullptr;
  if (slabs_.empty()) return;
  for (size_t i = 1; i < slabs_.size(); ++i) std::free(slabs_[i].start);
  slabs_.resize(1);
  next_ = slabs_[0].start;
  end_ = next_ + slabs_[0].bytes;
}

}  // namespace tenvik::platform
