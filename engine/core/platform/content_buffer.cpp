#include "platform/content_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/process.h"

namespace tenvik::platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a heap block is as fast: the heap reuses its pages.
constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kHeapStep = size_t{1} << 16;

size_t RoundUp(size_t bytes, size_t step) { return bytes + (step - bytes % step) % step; }

}  // namespace

char* ContentBuffer::Reserve(size_t bytes) {
  if (capacity_ >= bytes) return data_;
  Release();
  if (bytes < kMappedFrom) {
    // Rounded up, so files of about one size share a buffer.
    const size_t rounded = RoundUp(bytes, kHeapStep);
    data_ = new (std::nothrow) char[rounded];
    if (data_ == nullptr) return nullptr;
    capacity_ = rounded;
    return data_;
  }
  const size_t length = RoundUp(bytes, kHugePage);
  // One huge page more, so the buffer can start on a huge-page boundary.
  const size_t mapped = length + kHugePage;
  void* mapping =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapping);
  char* aligned = static_cast<char*>(mapping) + (RoundUp(start, kHugePage) - start);
  // Advice only: where huge pages or the early faults are not to be had,
  // the read faults the pages in as it goes.
  AdviseHugePages(aligned, length);
#ifdef MADV_POPULATE_WRITE
  ::madvise(aligned, length, MADV_POPULATE_WRITE);
#endif
  mapping_ = mapping;
  mapped_ = mapped;
  data_ = aligned;
  capacity_ = length;
  return data_;
}

void ContentBuffer::Release() {
  if (mapped_ != 0) {
    ::munmap(mapping_, mapped_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  mapping_ = nullptr;
  capacity_ = 0;
  mapped_ = 0;
}

}  // namespace tenvik::platform
