#pragma once
// A set of byte values, for the members of classes and character groups.
#include <array>
#include <cstdint>

namespace tenvik::patterns {

class ByteSet {
 public:
  bool Has(uint8_t b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }
  void Add(uint8_t b) { bits_[b >> 6] |= uint64_t{1} << (b & 63); }
  bool IsEmpty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }
  ByteSet Complement() const {
    ByteSet out;
    for (int i = 0; i < 4; ++i) out.bits_[i] = ~bits_[i];
    return out;
  }
  bool operator==(const ByteSet&) const = default;

 private:
  std::array<uint64_t, 4> bits_{};
};

}  // namespace tenvik::patterns
