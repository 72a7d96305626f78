#pragma once
// A 64-bit hash of a file's bytes, fed in pieces of any size: whether a
// file still holds the bytes read, where its size and times cannot tell.
// It guards against changes that happen, not against a crafted collision.
// Every 8 bytes go through a step that is one-to-one for a given state, so
// a change of one 8-byte word always changes the hash; four lanes run side
// by side to keep the processor busy.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tenvik::writers {

class ContentHash {
 public:
  void Add(std::string_view bytes);
  // Of every byte added so far.
  uint64_t Value() const;

 private:
  static constexpr size_t kBlock = 32;  // four lanes of 8 bytes
  void Block(const unsigned char* bytes);

  uint64_t lanes_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                        0x082EFA98EC4E6C89ull};
  unsigned char pending_[kBlock] = {};
  size_t pending_size_ = 0;
  uint64_t total_ = 0;
};

uint64_t HashOf(std::string_view bytes);

}  // namespace tenvik::writers
