/*
 * Lays X server millisecond stamps onto the steady clock. Heard keeps the smallest
 * hearing-minus-stamp offset and the latest unwrapped stamp, and LocalTime builds on both through
 * Unwrapped.
 */
#include "services/windows/x11_clock.h"

#include <algorithm>
#include <chrono>

namespace tenvik::program {

int64_t X11Clock::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t X11Clock::Unwrapped(uint32_t server_ms) const {
  // The signed distance from the last stamp heard, modulo 2^32.
  const auto step = static_cast<int32_t>(server_ms - static_cast<uint32_t>(last_));
  // With last_ = 4294967290 and server_ms = 5, the step is 11, giving 4294967301.
  return last_ + step;
}

void X11Clock::Heard(uint32_t server_ms, int64_t heard_ms) {
  const int64_t stamp = offset_ ? Unwrapped(server_ms) : server_ms;
  // max keeps a stamp heard late from pulling last_ backwards.
  last_ = offset_ ? std::max(last_, stamp) : stamp;
  const int64_t offset = heard_ms - stamp;
  offset_ = offset_ ? std::min(*offset_, offset) : offset;
}

std::optional<int64_t> X11Clock::LocalTime(uint32_t server_ms) const {
  if (!offset_) return std::nullopt;
  return Unwrapped(server_ms) + *offset_;
}

}  // namespace tenvik::program
