#pragma once
// Milliseconds of the system's coarse monotonic clock: read in a few
// nanoseconds where the precise clock takes some thirty, to a tick of a few
// milliseconds. Enough to pace what the engine's callbacks do, hundreds of
// thousands of times in a large run.
#include <cstdint>

namespace tenvik::program {

int64_t CoarseMsecs();

// A time that is never due: "long ago" for any pace.
constexpr int64_t kLongAgoMs = INT64_MIN / 2;

}  // namespace tenvik::program
