#pragma once
// The 128-bit hash of the engine's own that earlier versions kept in their
// undo notes. Nothing is digested with it any more: it is kept only so that
// a note written by such a version can still be checked against its file.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tenvik::writers {

class EarlierDigestBuilder {
 public:
  // Takes the content in stretches of any length.
  void Add(std::string_view bytes);
  // The high and low halves, in this order.
  void Finish(uint64_t& high, uint64_t& low) const;

 private:
  static constexpr size_t kStripe = 32;
  void Stripes(const unsigned char* bytes, size_t count);
  uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                        0x2545F4914F6CDD1Dull};
  unsigned char tail_[kStripe] = {};
  size_t tail_size_ = 0;
  uint64_t total_ = 0;
};

}  // namespace tenvik::writers
