#include "writers/earlier_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tenvik::writers {

namespace {

// Every constant and step below is what the notes were written with:
// changing any of them makes every such note unprovable.
constexpr uint64_t kMultiplyIn = 0xC6A4A7935BD1E995ull;
constexpr uint64_t kMultiplyOut = 0x9FB21C651E98DF25ull;
constexpr uint64_t kFold = 0xD1342543DE82EF95ull;

// Little-endian whatever the machine: digests are kept in files.
uint64_t Load(const unsigned char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

uint64_t Step(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kMultiplyIn, 31) * kMultiplyOut;
}

uint64_t Avalanche(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

void EarlierDigestBuilder::Stripes(const unsigned char* bytes, size_t count) {
  uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (const unsigned char* end = bytes + count * kStripe; bytes != end; bytes += kStripe) {
    a = Step(a, Load(bytes));
    b = Step(b, Load(bytes + 8));
    c = Step(c, Load(bytes + 16));
    d = Step(d, Load(bytes + 24));
  }
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
}

void EarlierDigestBuilder::Add(std::string_view text) {
  if (text.empty()) return;
  auto bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = text.size();
  total_ += size;
  if (tail_size_ > 0) {
    const size_t taken = std::min(size, kStripe - tail_size_);
    std::memcpy(tail_ + tail_size_, bytes, taken);
    tail_size_ += taken;
    bytes += taken;
    size -= taken;
    if (tail_size_ < kStripe) return;
    Stripes(tail_, 1);
    tail_size_ = 0;
  }
  Stripes(bytes, size / kStripe);
  tail_size_ = size % kStripe;
  std::memcpy(tail_, bytes + size - tail_size_, tail_size_);
}

void EarlierDigestBuilder::Finish(uint64_t& high_half, uint64_t& low_half) const {
  EarlierDigestBuilder last = *this;
  if (last.tail_size_ > 0) {
    // Padded with zeros: the length, folded in below, tells the padding
    // from content that ends in zeros.
    std::memset(last.tail_ + last.tail_size_, 0, kStripe - last.tail_size_);
    last.Stripes(last.tail_, 1);
  }
  uint64_t low = total_ * kFold;
  uint64_t high = ~total_;
  for (int i = 0; i < 4; ++i) {
    low = (low ^ Step(0, last.lanes_[i])) * kMultiplyIn + kFold;
    high = std::rotl(high ^ (last.lanes_[3 - i] * kMultiplyOut), 27) * kMultiplyIn;
  }
  high_half = Avalanche(high + low);
  low_half = Avalanche(low);
}

}  // namespace tenvik::writers
