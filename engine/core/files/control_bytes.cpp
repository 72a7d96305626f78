#include "files/control_bytes.h"

#include <cstdint>
#include <cstring>

namespace tenvik {

namespace {

bool IsControlByte(uint8_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

using Bytes32 = uint8_t __attribute__((vector_size(32)));
using Words32 = uint64_t __attribute__((vector_size(32)));

// Passes over the 64-byte rounds without a control byte and answers where
// the byte-by-byte search takes over. Built for AVX2 and for the baseline,
// the loader picks one.
__attribute__((target_clones("avx2", "default"))) size_t SkipPlain(const uint8_t* bytes,
                                                                   size_t size) {
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    Words32 any{};
    for (size_t half = 0; half < 64; half += 32) {
      Bytes32 x;
      std::memcpy(&x, bytes + i + half, sizeof x);
      const auto allowed = (x == '\t') | (x == '\n') | (x == '\r');
      any |= reinterpret_cast<Words32>((x < 0x20) & ~allowed);
    }
    if ((any[0] | any[1] | any[2] | any[3]) != 0) break;
  }
  return i;
}

}  // namespace

size_t FirstControlByte(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = SkipPlain(bytes, text.size()); i < text.size(); ++i)
    if (IsControlByte(bytes[i])) return i;
  return std::string_view::npos;
}

}  // namespace tenvik
