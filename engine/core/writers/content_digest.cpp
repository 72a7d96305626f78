#include "writers/content_digest.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "platform/whole_file.h"
#include "writers/block_reader.h"

namespace tenvik::writers {

namespace {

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

// One word into one lane. For a given word the step is a bijection of the
// lane (an add, a rotation and a multiplication by an odd number), so no
// content can make a lane forget what came before it.
uint64_t Step(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * kMultiplyIn, 31) * kMultiplyOut;
}

// Spreads every bit over the whole word.
uint64_t Avalanche(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::string ContentDigest::Text() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[15 - i] = kDigits[(high >> (4 * i)) & 0xF];
    text[31 - i] = kDigits[(low >> (4 * i)) & 0xF];
  }
  return text;
}

std::optional<ContentDigest> ContentDigest::FromText(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  ContentDigest digest;
  for (auto [half, from] : {std::pair{&digest.high, 0}, std::pair{&digest.low, 16}}) {
    const char* begin = text.data() + from;
    for (const char* c = begin; c != begin + 16; ++c) {
      if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return std::nullopt;
    }
    const auto [end, error] = std::from_chars(begin, begin + 16, *half, 16);
    if (error != std::errc() || end != begin + 16) return std::nullopt;
  }
  return digest;
}

void DigestBuilder::Stripes(const unsigned char* bytes, size_t count) {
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

void DigestBuilder::Add(std::string_view text) {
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

ContentDigest DigestBuilder::Finish() const {
  DigestBuilder last = *this;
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
  return ContentDigest{Avalanche(high + low), Avalanche(low)};
}

ContentDigest DigestOf(std::string_view bytes) {
  DigestBuilder builder;
  builder.Add(bytes);
  return builder.Finish();
}

std::optional<ContentDigest> DigestOfOpenFile(int fd) {
  DigestBuilder digest;
  const bool read = platform::ReadBlocks(fd, [&](std::string_view bytes) {
    digest.Add(bytes);
    return true;
  });
  return read ? std::optional(digest.Finish()) : std::nullopt;
}

std::optional<ContentDigest> DigestOfFile(const std::string& path) {
  BlockReader reader(path, true);
  if (!reader.ok()) return std::nullopt;
  DigestBuilder digest;
  for (;;) {
    std::string_view bytes;
    if (!reader.Next(bytes)) return std::nullopt;
    if (bytes.empty()) return digest.Finish();
    digest.Add(bytes);
  }
}

}  // namespace tenvik::writers
