#include "patterns/literal_finder.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "text/ascii.h"
#include "platform/cpu_features.h"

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

bool ProbeHolds(const uint8_t* start, const Probe& p) {
  return (start[p.offset] | p.mask) == p.value;
}

// Walks the set bits of `bits` (candidate starts from `base`, one bit each)
// in order: the first verified start, or npos. A candidate beyond `last`
// ends the scan, moving `from` past every start.
template <class Bits>
inline size_t CheckCandidates(const LiteralFinder& finder, const uint8_t* text, Bits bits,
                              size_t base, size_t& from, size_t last) {
  while (bits != 0) {
    const size_t candidate = base + static_cast<size_t>(__builtin_ctzll(bits));
    if (candidate > last) {
      from = last + 1;  // no start is left for the scalar tail either
      return LiteralFinder::npos;
    }
    if (finder.Verify(text + candidate)) return candidate;
    bits &= bits - 1;
  }
  return LiteralFinder::npos;
}

// The vector scans below test 64 (AVX2) or 32 (SSE2) candidate starts per
// round, loading the bytes under both probes for each start at once. With
// `kMasked` the loaded bytes are OR-ed with the probes' masks (the A-Z fold).
// Each answers the leftmost verified start, or npos with `from` at the first
// start not yet scanned.

template <bool kMasked>
__attribute__((target("avx2"), always_inline)) inline uint32_t Agree32(
    const uint8_t* at, size_t a_offset, size_t b_offset, __m256i a_mask, __m256i a_value,
    __m256i b_mask, __m256i b_value) {
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + a_offset));
  __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + b_offset));
  if constexpr (kMasked) {
    x = _mm256_or_si256(x, a_mask);
    y = _mm256_or_si256(y, b_mask);
  }
  const __m256i both =
      _mm256_and_si256(_mm256_cmpeq_epi8(x, a_value), _mm256_cmpeq_epi8(y, b_value));
  return static_cast<uint32_t>(_mm256_movemask_epi8(both));
}

// One past the last start of a round of `width` starts that loads only
// bytes of the stretch and starts at or before `last`; `from` when none does.
inline size_t RoundsEnd(size_t from, size_t last, size_t to, size_t reach, size_t width) {
  if (to < reach + width) return from;
  const size_t last_round = std::min(to - reach - width, last);
  return last_round < from ? from : last_round + 1;
}

template <bool kMasked>
__attribute__((target("avx2"))) size_t ScanAvx2(const LiteralFinder& finder, Probe a, Probe b,
                                                const uint8_t* text, size_t& from, size_t last,
                                                size_t to, size_t reach) {
  const __m256i a_mask = _mm256_set1_epi8(static_cast<char>(a.mask));
  const __m256i a_value = _mm256_set1_epi8(static_cast<char>(a.value));
  const __m256i b_mask = _mm256_set1_epi8(static_cast<char>(b.mask));
  const __m256i b_value = _mm256_set1_epi8(static_cast<char>(b.value));
  // Kept in a register: `from` is written back only when the scan ends.
  size_t pos = from;
  const size_t a_offset = a.offset;
  const size_t b_offset = b.offset;
  size_t found = LiteralFinder::npos;
  const size_t rounds_end = RoundsEnd(from, last, to, reach, 64);
  while (pos < rounds_end) {
    const uint8_t* at = text + pos;
    const uint64_t low = Agree32<kMasked>(at, a_offset, b_offset, a_mask, a_value, b_mask, b_value);
    const uint64_t high =
        Agree32<kMasked>(at + 32, a_offset, b_offset, a_mask, a_value, b_mask, b_value);
    const uint64_t bits = low | high << 32;
    if (bits != 0) {
      found = CheckCandidates(finder, text, bits, pos, pos, last);
      if (found != LiteralFinder::npos || pos > last) break;
    }
    pos += 64;
  }
  if (found == LiteralFinder::npos && pos <= last && pos + reach + 32 <= to) {
    const uint32_t bits =
        Agree32<kMasked>(text + pos, a_offset, b_offset, a_mask, a_value, b_mask, b_value);
    found = CheckCandidates(finder, text, bits, pos, pos, last);
    if (found == LiteralFinder::npos && pos <= last) pos += 32;
  }
  from = pos;
  return found;
}

template <bool kMasked>
inline uint32_t Agree16(const uint8_t* at, size_t a_offset, size_t b_offset, __m128i a_mask,
                        __m128i a_value, __m128i b_mask, __m128i b_value) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + a_offset));
  __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + b_offset));
  if constexpr (kMasked) {
    x = _mm_or_si128(x, a_mask);
    y = _mm_or_si128(y, b_mask);
  }
  const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(x, a_value), _mm_cmpeq_epi8(y, b_value));
  return static_cast<uint32_t>(_mm_movemask_epi8(both));
}

template <bool kMasked>
size_t ScanSse2(const LiteralFinder& finder, Probe a, Probe b, const uint8_t* text, size_t& from,
                size_t last, size_t to, size_t reach) {
  const __m128i a_mask = _mm_set1_epi8(static_cast<char>(a.mask));
  const __m128i a_value = _mm_set1_epi8(static_cast<char>(a.value));
  const __m128i b_mask = _mm_set1_epi8(static_cast<char>(b.mask));
  const __m128i b_value = _mm_set1_epi8(static_cast<char>(b.value));
  size_t pos = from;
  const size_t a_offset = a.offset;
  const size_t b_offset = b.offset;
  size_t found = LiteralFinder::npos;
  const size_t rounds_end = RoundsEnd(from, last, to, reach, 32);
  while (pos < rounds_end) {
    const uint8_t* at = text + pos;
    const uint32_t low = Agree16<kMasked>(at, a_offset, b_offset, a_mask, a_value, b_mask, b_value);
    const uint32_t high =
        Agree16<kMasked>(at + 16, a_offset, b_offset, a_mask, a_value, b_mask, b_value);
    const uint32_t bits = low | high << 16;
    if (bits != 0) {
      found = CheckCandidates(finder, text, bits, pos, pos, last);
      if (found != LiteralFinder::npos || pos > last) break;
    }
    pos += 32;
  }
  from = pos;
  return found;
}

// FindEach's vector rounds: every verified start at or after `from` that
// ends at or after the previous one, stored until `capacity` is reached.
// `from` is left where the next start may be looked for.
template <bool kMasked>
__attribute__((target("avx2"))) size_t EachAvx2(const LiteralFinder& finder, Probe a, Probe b,
                                                bool verify, const uint8_t* text, size_t& from,
                                                size_t last, size_t to, size_t reach,
                                                size_t* starts, size_t capacity) {
  const __m256i a_mask = _mm256_set1_epi8(static_cast<char>(a.mask));
  const __m256i a_value = _mm256_set1_epi8(static_cast<char>(a.value));
  const __m256i b_mask = _mm256_set1_epi8(static_cast<char>(b.mask));
  const __m256i b_value = _mm256_set1_epi8(static_cast<char>(b.value));
  const size_t n = finder.size();
  size_t allowed = from;  // an occurrence may not begin before the last one ends
  size_t pos = from;
  size_t stored = 0;
  const size_t rounds_end = RoundsEnd(from, last, to, reach, 64);
  while (pos < rounds_end) {
    const uint8_t* at = text + pos;
    const uint64_t low =
        Agree32<kMasked>(at, a.offset, b.offset, a_mask, a_value, b_mask, b_value);
    const uint64_t high =
        Agree32<kMasked>(at + 32, a.offset, b.offset, a_mask, a_value, b_mask, b_value);
    uint64_t bits = low | high << 32;
    if (allowed > pos) bits = allowed - pos >= 64 ? 0 : bits & (~uint64_t{0} << (allowed - pos));
    while (bits != 0) {
      const size_t candidate = pos + static_cast<size_t>(__builtin_ctzll(bits));
      if (candidate > last) {
        from = last + 1;
        return stored;
      }
      if (verify && !finder.Verify(text + candidate)) {
        bits &= bits - 1;
        continue;
      }
      starts[stored++] = candidate;
      allowed = candidate + n;
      if (stored == capacity) {
        from = allowed;
        return stored;
      }
      bits = allowed - pos >= 64 ? 0 : bits & (~uint64_t{0} << (allowed - pos));
    }
    pos += 64;
  }
  from = std::max(pos, allowed);
  return stored;
}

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
  // A probe compares as Verify does (the mask folds exactly A-Z), so two
  // probes on every byte of the needle settle a start alone.
  probes_decide_ = needle_.size() == 1 || (needle_.size() == 2 && rarest != other);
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
  const bool masked = (first_.mask | second_.mask) != 0;
  size_t found;
  if (platform::HasAvx2()) {
    found = masked ? ScanAvx2<true>(*this, first_, second_, text, from, last, to, reach)
                   : ScanAvx2<false>(*this, first_, second_, text, from, last, to, reach);
  } else {
    found = masked ? ScanSse2<true>(*this, first_, second_, text, from, last, to, reach)
                   : ScanSse2<false>(*this, first_, second_, text, from, last, to, reach);
  }
  if (found != npos) return found;
  return ScanScalar(text, from, last);
}

size_t LiteralFinder::FindEach(const uint8_t* text, size_t from, size_t to, size_t* starts,
                               size_t capacity) const {
  const size_t n = needle_.size();
  if (n == 0 || text == nullptr || capacity == 0 || to < from || to - from < n) return 0;
  size_t stored = 0;
  if (platform::HasAvx2()) {
    const size_t last = to - n;
    const size_t reach = std::max(first_.offset, second_.offset);
    const bool masked = (first_.mask | second_.mask) != 0;
    const bool verify = !probes_decide_;
    stored = masked ? EachAvx2<true>(*this, first_, second_, verify, text, from, last, to, reach,
                                     starts, capacity)
                    : EachAvx2<false>(*this, first_, second_, verify, text, from, last, to,
                                      reach, starts, capacity);
  }
  // The tail the rounds cannot load, or the whole stretch without AVX2.
  while (stored < capacity) {
    const size_t at = Find(text, from, to);
    if (at == npos) break;
    starts[stored++] = at;
    from = at + n;
  }
  return stored;
}

}  // namespace tenvik::patterns
