/*
 * Measures how long the event loop stalls: each tick of a repeating timer restarts an elapsed
 * clock and keeps the longest gap seen so far.
 */
#include "support/answering.h"

#include <algorithm>

namespace tenvik::testing {

Answering::Answering(int tick_ms) {
  since_.start();
  tick_.callOnTimeout(this, [this] { longest_ = std::max(longest_, since_.restart()); });
  tick_.start(tick_ms);
}

}  // namespace tenvik::testing
