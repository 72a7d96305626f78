#include "patterns/literal_finder.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <array>
#include <cstring>

#include "patterns/byte_tables.h"

namespace tenvik::patterns {

namespace {

using Probe = LiteralFinder::Probe;

// How common a byte is in ordinary text and source code; higher = more common.
// Only the order matters: it picks the probes least likely to agree by chance.
constexpr std::array<uint8_t, 256> kCommonness = [] {
  std::array<uint8_t, 256> rank{};
  for (int b = 0; b < 256; ++b) rank[b] = b >= 128 ? 30 : 2;
  const char* by_frequency = "etaoinsrhldcumfpgwybvkxjqz";  // letters, most common first
  for (int i = 0; by_frequency[i] != 0; ++i) {
    rank[static_cast<uint8_t>(by_frequency[i])] = static_cast<uint8_t>(230 - i * 6);
    rank[static_cast<uint8_t>(by_frequency[i] - 32)] = static_cast<uint8_t>(120 - i * 3);
  }
  for (int d = '0'; d <= '9'; ++d) rank[d] = d <= '2' ? 110 : 80;
  const char* punctuation_common = "_,.;()*=-/\"#<>";
  for (int i = 0; punctuation_common[i] != 0; ++i)
    rank[static_cast<uint8_t>(punctuation_common[i])] = 140;
  const char* punctuation_rare = "{}[]:&|+!'%?@~^$`\\";
  for (int i = 0; punctuation_rare[i] != 0; ++i)
    rank[static_cast<uint8_t>(punctuation_rare[i])] = 70;
  rank[' '] = 255;
  rank['\n'] = 150;
  rank['\t'] = 100;
  rank['\r'] = 40;
  return rank;
}();

uint32_t Commonness(uint8_t b, bool case_sensitive) {
  if (case_sensitive || !IsAsciiLetter(b)) return kCommonness[b];
  return uint32_t{kCommonness[b]} + kCommonness[b ^ 0x20];
}

Probe MakeProbe(const std::string& needle, size_t offset, bool case_sensitive) {
  const uint8_t b = static_cast<uint8_t>(needle[offset]);
  if (!case_sensitive && IsAsciiLetter(b)) return {offset, static_cast<uint8_t>(b | 0x20), 0x20};
  return {offset, b, 0};
}

bool ProbeHolds(const uint8_t* start, const Probe& p) { return (start[p.offset] | p.mask) == p.value; }

// Candidate starts [p, p + width) whose two probes agree, one bit each.
template <class Scan>
size_t ScanVectors(const uint8_t* text, size_t& from, size_t last, size_t to, size_t reach,
                   size_t width, Scan&& scan_block) {
  while (from <= last && from + reach + width <= to) {
    uint32_t bits = scan_block(text + from);
    while (bits != 0) {
      const size_t candidate = from + static_cast<size_t>(__builtin_ctz(bits));
      if (candidate > last) {
        from = last + 1;  // no start is left for the scalar tail either
        return LiteralFinder::npos;
      }
      if (scan_block.verify(text + candidate)) return candidate;
      bits &= bits - 1;
    }
    from += width;
  }
  return LiteralFinder::npos;
}

struct Sse2Block {
  const LiteralFinder* finder;
  bool (*verify_fn)(const LiteralFinder*, const uint8_t*);
  Probe a, b;
  uint32_t operator()(const uint8_t* start) const {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + a.offset));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + b.offset));
    const __m128i ex = _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(static_cast<char>(a.mask))),
                                      _mm_set1_epi8(static_cast<char>(a.value)));
    const __m128i ey = _mm_cmpeq_epi8(_mm_or_si128(y, _mm_set1_epi8(static_cast<char>(b.mask))),
                                      _mm_set1_epi8(static_cast<char>(b.value)));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(ex, ey)));
  }
  bool verify(const uint8_t* at) const { return verify_fn(finder, at); }
};

struct Avx2Block {
  const LiteralFinder* finder;
  bool (*verify_fn)(const LiteralFinder*, const uint8_t*);
  Probe a, b;
  __attribute__((target("avx2"))) uint32_t operator()(const uint8_t* start) const {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + a.offset));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(start + b.offset));
    const __m256i ex =
        _mm256_cmpeq_epi8(_mm256_or_si256(x, _mm256_set1_epi8(static_cast<char>(a.mask))),
                          _mm256_set1_epi8(static_cast<char>(a.value)));
    const __m256i ey =
        _mm256_cmpeq_epi8(_mm256_or_si256(y, _mm256_set1_epi8(static_cast<char>(b.mask))),
                          _mm256_set1_epi8(static_cast<char>(b.value)));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(ex, ey)));
  }
  bool verify(const uint8_t* at) const { return verify_fn(finder, at); }
};

__attribute__((target("avx2"))) size_t ScanAvx2(const Avx2Block& block, const uint8_t* text,
                                                size_t& from, size_t last, size_t to,
                                                size_t reach) {
  return ScanVectors(text, from, last, to, reach, 32, block);
}

// Asked once; the CPU model must be read first when this runs before main.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

void LiteralFinder::Prepare(std::string_view needle, bool case_sensitive) {
  case_sensitive_ = case_sensitive;
  needle_.assign(needle);
  if (!case_sensitive)
    for (char& c : needle_) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  if (needle_.empty()) return;
  // The rarest byte, then the rarest byte of another value (another
  // position of the same value when the needle holds no other).
  auto commonness = [&](size_t i) { return Commonness(needle_[i], case_sensitive); };
  size_t rarest = 0;
  for (size_t i = 1; i < needle_.size(); ++i)
    if (commonness(i) < commonness(rarest)) rarest = i;
  size_t other = rarest;
  auto better = [&](size_t i) {
    if (other == rarest) return true;
    const bool i_differs = needle_[i] != needle_[rarest];
    const bool other_differs = needle_[other] != needle_[rarest];
    if (i_differs != other_differs) return i_differs;
    return commonness(i) < commonness(other);
  };
  for (size_t i = 0; i < needle_.size(); ++i)
    if (i != rarest && better(i)) other = i;
  first_ = MakeProbe(needle_, rarest, case_sensitive);
  second_ = MakeProbe(needle_, other, case_sensitive);
}

bool LiteralFinder::Verify(const uint8_t* at) const {
  const auto* n = reinterpret_cast<const uint8_t*>(needle_.data());
  if (case_sensitive_) return std::memcmp(at, n, needle_.size()) == 0;
  for (size_t i = 0; i < needle_.size(); ++i)
    if (kFold[at[i]] != n[i]) return false;
  return true;
}

size_t LiteralFinder::ScanScalar(const uint8_t* text, size_t from, size_t last) const {
  for (; from <= last; ++from) {
    const uint8_t* start = text + from;
    if (ProbeHolds(start, first_) && ProbeHolds(start, second_) && Verify(start)) return from;
  }
  return npos;
}

size_t LiteralFinder::Find(const uint8_t* text, size_t from, size_t to) const {
  const size_t n = needle_.size();
  if (n == 0 || text == nullptr || to < from || to - from < n) return npos;
  const size_t last = to - n;  // the last start that fits
  if (n == 1 && first_.mask == 0) {
    const void* hit = std::memchr(text + from, first_.value, to - from);
    return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - text) : npos;
  }
  const size_t reach = first_.offset > second_.offset ? first_.offset : second_.offset;
  auto verify = [](const LiteralFinder* self, const uint8_t* at) { return self->Verify(at); };
  size_t found;
  if (kHasAvx2) {
    found = ScanAvx2(Avx2Block{this, verify, first_, second_}, text, from, last, to, reach);
  } else {
    found = ScanVectors(text, from, last, to, reach, 16, Sse2Block{this, verify, first_, second_});
  }
  if (found != npos) return found;
  return ScanScalar(text, from, last);
}

}  // namespace tenvik::patterns
