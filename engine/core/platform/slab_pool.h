#pragma once
// Blocks of one size carved from slabs: no heap header per block, and large
// runs of them sit in huge pages, so a list of a million small objects
// touches a few pages where the heap would touch thousands (a first touch
// of a page is costly, on virtual machines above all). The first slab is
// small and stays; the others go back once the last block is gone. Any
// thread may take and give blocks.
#include <atomic>
#include <cstddef>
#include <vector>

namespace tenvik::platform {

class SlabPool {
 public:
  // Blocks of `block_bytes`, rounded up to a multiple of 16.
  explicit SlabPool(size_t block_bytes);
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // A block; throws std::bad_alloc when no slab can be had.
  void* Take();
  void Give(void* block);

 private:
  struct Free {
    Free* next;
  };
  struct Slab {
    char* start;
    size_t bytes;
  };
  bool AddSlab();
  void ReleaseAllButFirst();

  const size_t block_;
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::vector<Slab> slabs_;
  Free* free_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t live_ = 0;
};

}  // namespace tenvik::platform
