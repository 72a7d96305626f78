/*
 * Takes, prints and parses 128-bit content digests. A DigestBuilder's State holds either an XXH3
 * streaming state or an EarlierDigestBuilder, chosen by kind; Add and Finish use whichever one is
 * present. DigestOf hashes bytes in one call. DigestOfOpenFile rewinds a descriptor and streams it
 * through ReadBlocks, and DigestOfFile streams a path through a BlockReader. Text and FromText
 * round-trip a digest: the "xxh3-128:" prefix marks XXH3, and bare digits mean the earlier kind.
 */
#include "writers/content_digest.h"

#include <unistd.h>
#include <xxhash.h>
#if defined(__x86_64__)
// The same values, with the widest vector unit the processor has, picked
// as the library is first called (AVX2 or AVX-512 where SSE2 alone is the default).
#include <xxh_x86dispatch.h>
#endif

#include <charconv>
#include <new>
#include <utility>

#include "platform/fresh_reads.h"
#include "platform/whole_file.h"
#include "writers/block_reader.h"
#include "writers/earlier_digest.h"

namespace tenvik::writers {

namespace {

constexpr std::string_view kXxh3Name = "xxh3-128:";
constexpr size_t kHexDigits = 32;

// Nibble i of high lands at index 15-i, so the most significant nibble comes first. For example,
// high 0x1 gives fifteen zeros then "1", followed by low in positions 16 to 31.
std::string Hex(uint64_t high, uint64_t low) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(kHexDigits, '0');
  for (int i = 0; i < 16; ++i) {
    text[15 - i] = kDigits[(high >> (4 * i)) & 0xF];
    text[31 - i] = kDigits[(low >> (4 * i)) & 0xF];
  }
  return text;
}

// The character check rejects upper case, which from_chars would accept, so only the form Hex
// writes parses back.
bool ReadHex(std::string_view text, uint64_t& high, uint64_t& low) {
  if (text.size() != kHexDigits) return false;
  for (auto [half, from] : {std::pair{&high, 0}, std::pair{&low, 16}}) {
    const char* begin = text.data() + from;
    for (const char* c = begin; c != begin + 16; ++c) {
      if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
    }
    const auto [end, error] = std::from_chars(begin, begin + 16, *half, 16);
    if (error != std::errc() || end != begin + 16) return false;
  }
  return true;
}

ContentDigest OfXxh3(XXH128_hash_t hash) {
  return ContentDigest{hash.high64, hash.low64, DigestKind::kXxh3_128};
}

}  // namespace

std::string ContentDigest::Text() const {
  const std::string digits = Hex(high, low);
  // The earlier kind is written without a prefix, so FromText reads it back as earlier.
  return kind == DigestKind::kEarlier ? digits : std::string(kXxh3Name) + digits;
}

// Any text without the prefix is taken as earlier. A wrong length or a bad digit gives none.
std::optional<ContentDigest> ContentDigest::FromText(std::string_view text) {
  ContentDigest digest;
  if (text.starts_with(kXxh3Name)) {
    text.remove_prefix(kXxh3Name.size());
    digest.kind = DigestKind::kXxh3_128;
  } else {
    digest.kind = DigestKind::kEarlier;  // stored before digests were named
  }
  if (!ReadHex(text, digest.high, digest.low)) return std::nullopt;
  return digest;
}

// kEarlier leaves xxh3 null, and Add and Finish use that null to choose the earlier builder.
// Copying duplicates the XXH3 state, so a copied builder goes on independently.
struct DigestBuilder::State {
  explicit State(DigestKind taken) : kind(taken) {
    if (kind != DigestKind::kXxh3_128) return;
    xxh3 = XXH3_createState();
    if (xxh3 == nullptr) throw std::bad_alloc();
    XXH3_128bits_reset(xxh3);
  }
  State(const State& other) : kind(other.kind), earlier(other.earlier) {
    if (other.xxh3 == nullptr) return;
    xxh3 = XXH3_createState();
    if (xxh3 == nullptr) throw std::bad_alloc();
    XXH3_copyState(xxh3, other.xxh3);
  }
  State& operator=(const State&) = delete;
  ~State() { XXH3_freeState(xxh3); }

  DigestKind kind;
  XXH3_state_t* xxh3 = nullptr;  // of XXH3-128
  EarlierDigestBuilder earlier;  // of an earlier digest
};

DigestBuilder::DigestBuilder(DigestKind kind) : state_(std::make_unique<State>(kind)) {}
DigestBuilder::~DigestBuilder() = default;
DigestBuilder::DigestBuilder(const DigestBuilder& other)
    : state_(std::make_unique<State>(*other.state_)) {}
DigestBuilder& DigestBuilder::operator=(const DigestBuilder& other) {
  // The new State is built before it replaces the old one, so a throw leaves *this unchanged.
  if (this != &other) state_ = std::make_unique<State>(*other.state_);
  return *this;
}
DigestBuilder::DigestBuilder(DigestBuilder&& other) noexcept = default;
DigestBuilder& DigestBuilder::operator=(DigestBuilder&& other) noexcept = default;

void DigestBuilder::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  if (state_->xxh3 != nullptr) {
    XXH3_128bits_update(state_->xxh3, bytes.data(), bytes.size());
  } else {
    state_->earlier.Add(bytes);
  }
}

// Neither branch alters the state, so more bytes may be added after Finish.
ContentDigest DigestBuilder::Finish() const {
  if (state_->xxh3 != nullptr) return OfXxh3(XXH3_128bits_digest(state_->xxh3));
  ContentDigest digest;
  digest.kind = DigestKind::kEarlier;
  state_->earlier.Finish(digest.high, digest.low);
  return digest;
}

// Always XXH3, giving the same value as a DigestBuilder fed the same bytes in any pieces.
ContentDigest DigestOf(std::string_view bytes) {
  return OfXxh3(XXH3_128bits(bytes.data(), bytes.size()));
}

// Returns none unless the rewind reaches offset 0. The digest is always of the XXH3 kind.
std::optional<ContentDigest> DigestOfOpenFile(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  // The file as it is, not as this system cached it.
  platform::ReadFreshlyFrom(fd);
  DigestBuilder digest;
  const bool read = platform::ReadBlocks(fd, [&](std::string_view bytes) {
    digest.Add(bytes);
    return true;
  });
  return read ? std::optional(digest.Finish()) : std::nullopt;
}

std::optional<ContentDigest> DigestOfFile(const std::string& path, DigestKind kind) {
  BlockReader reader(path, true);
  if (!reader.ok()) return std::nullopt;
  DigestBuilder digest(kind);
  for (;;) {
    std::string_view bytes;
    // A failed read gives none rather than the digest of only part of the file. An empty block
    // marks the end.
    if (!reader.Next(bytes)) return std::nullopt;
    if (bytes.empty()) return digest.Finish();
    digest.Add(bytes);
  }
}

}  // namespace tenvik::writers
