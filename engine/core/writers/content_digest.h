#pragma once
// A 128-bit digest of a file's content, fast enough to take as the content
// streams out (several GB/s): what proves, later, that a file still holds
// exactly what a run wrote, which a user can set back neither by size nor
// by time. It guards against accidents, not against someone who crafts a
// file to match: it is no cryptographic hash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik::writers {

struct ContentDigest {
  uint64_t high = 0;
  uint64_t low = 0;
  bool operator==(const ContentDigest&) const = default;
  // 32 lower-case hexadecimal digits.
  std::string Text() const;
  static std::optional<ContentDigest> FromText(std::string_view text);
};

// Takes the content in stretches of any length; the digest depends only on
// the bytes and their order.
class DigestBuilder {
 public:
  void Add(std::string_view bytes);
  ContentDigest Finish() const;

 private:
  static constexpr size_t kStripe = 32;
  void Stripes(const unsigned char* bytes, size_t count);
  uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                        0x2545F4914F6CDD1Dull};
  unsigned char tail_[kStripe] = {};
  size_t tail_size_ = 0;
  uint64_t total_ = 0;
};

// The digest of bytes in hand.
ContentDigest DigestOf(std::string_view bytes);

// The digest of what is left to read of the open file `fd`; none when it
// cannot be read.
std::optional<ContentDigest> DigestOfOpenFile(int fd);

// The digest of the whole regular file at `path` (a final link followed);
// none when it cannot be read.
std::optional<ContentDigest> DigestOfFile(const std::string& path);

}  // namespace tenvik::writers
