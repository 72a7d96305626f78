#pragma once
// The memory a file's content is read into. A large buffer is taken from the
// system in whole huge pages and faulted in before the read: page by page,
// first-touch faults and the page-table walks of small pages cost more than
// reading and searching the bytes.
#include <cstddef>

namespace tenvik::platform {

class ContentBuffer {
 public:
  ContentBuffer() = default;
  ~ContentBuffer() { Release(); }
  ContentBuffer(const ContentBuffer&) = delete;
  ContentBuffer& operator=(const ContentBuffer&) = delete;

  // At least `bytes` of writable memory, its old bytes left as they were;
  // null when memory runs out (the old buffer is gone then).
  char* Reserve(size_t bytes);
  void Release();

  char* data() const { return data_; }
  size_t capacity() const { return capacity_; }

 private:
  char* data_ = nullptr;
  size_t capacity_ = 0;
  size_t mapped_ = 0;  // the length of the system mapping; 0 for a heap block
  void* mapping_ = nullptr;
};

}  // namespace tenvik::platform
