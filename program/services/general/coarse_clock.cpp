/*
 * Converts the coarse monotonic clock to milliseconds: 5 s and 2,500,000 ns give 5002.
 */
#include "services/general/coarse_clock.h"

#include <ctime>

namespace tenvik::program {

int64_t CoarseMsecs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace tenvik::program
