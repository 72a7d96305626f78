#pragma once
// Byte tables of the pattern language: the A-Z case fold (nothing else
// folds) and the bytes that make up words.
#include <array>
#include <cstdint>

namespace tenvik::patterns {

inline constexpr std::array<uint8_t, 256> kFold = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
  return table;
}();

inline constexpr bool IsAsciiLetter(uint8_t b) { return kFold[b] >= 'a' && kFold[b] <= 'z'; }

// Only A-Z, a-z and 0-9 count as word bytes; "_" and bytes above 127 do not.
inline constexpr bool IsWordByte(uint8_t b) { return IsAsciiLetter(b) || (b >= '0' && b <= '9'); }

// A set of byte values.
class ByteSet {
 public:
  bool Has(uint8_t b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }
  void Add(uint8_t b) { bits_[b >> 6] |= uint64_t{1} << (b & 63); }
  void Remove(uint8_t b) { bits_[b >> 6] &= ~(uint64_t{1} << (b & 63)); }
  bool IsEmpty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }
  bool IsFull() const { return (bits_[0] & bits_[1] & bits_[2] & bits_[3]) == ~uint64_t{0}; }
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
