#pragma once
// A 128-bit digest of a file's content, fast enough to take as the content
// streams out: what proves, later, that a file still holds exactly what a
// run wrote, which a user can set back neither by size nor by time. It is
// XXH3-128 of xxHash (seed 0), a hash tested across platforms whose values
// xxHash's authors keep stable across releases, so a digest kept in a file
// stays checkable by any later version. It guards against accidents, not against
// someone who crafts a file to match: it is no cryptographic hash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik::writers {

// The algorithm a digest was taken with, named in its stored form.
enum class DigestKind : uint8_t {
  kXxh3_128,  // every digest taken now
  // The engine's own hash, in the undo notes of earlier versions: only
  // taken to check such a note (writers/earlier_digest.h).
  kEarlier,
};

struct ContentDigest {
  uint64_t high = 0;
  uint64_t low = 0;
  DigestKind kind = DigestKind::kXxh3_128;
  bool operator==(const ContentDigest&) const = default;
  // "xxh3-128:" and 32 lower-case hexadecimal digits, the high half first
  // (as xxhsum -H2 prints it); of an earlier digest, the 32 digits alone,
  // as earlier versions stored it.
  std::string Text() const;
  static std::optional<ContentDigest> FromText(std::string_view text);
};

// Takes the content in stretches of any length; the digest depends only on
// the bytes and their order.
class DigestBuilder {
 public:
  explicit DigestBuilder(DigestKind kind = DigestKind::kXxh3_128);
  ~DigestBuilder();
  DigestBuilder(const DigestBuilder& other);
  DigestBuilder& operator=(const DigestBuilder& other);
  DigestBuilder(DigestBuilder&& other) noexcept;
  DigestBuilder& operator=(DigestBuilder&& other) noexcept;

  void Add(std::string_view bytes);
  // The digest of what was added so far; more may be added after.
  ContentDigest Finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of bytes in hand.
ContentDigest DigestOf(std::string_view bytes);

// The digest of the whole open file `fd`, read from its start (its offset
// is left at its end); none, errno set, when it cannot be read.
std::optional<ContentDigest> DigestOfOpenFile(int fd);

// The digest of the whole regular file at `path` (a final link followed),
// of the kind asked; none when it cannot be read.
std::optional<ContentDigest> DigestOfFile(const std::string& path,
                                          DigestKind kind = DigestKind::kXxh3_128);

}  // namespace tenvik::writers
