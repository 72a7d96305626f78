#pragma once
// Memory for file items. A listing makes hundreds of thousands of them at
// once and a clear drops them at once: carving them from blocks saves one
// allocation per item and the allocator's header beside each. Slots freed
// go to the next items made; blocks stay with the process. Any thread may
// take and give slots.
#include <cstddef>

namespace tenvik::file_item_pool {

// A slot of at least `size` bytes (8-byte aligned); a size larger than a
// file item's goes to the general allocator.
void* Take(size_t size);
// Gives back what Take answered for the same `size`.
void Give(void* slot, size_t size);

}  // namespace tenvik::file_item_pool
