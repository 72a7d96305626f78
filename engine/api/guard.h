#pragma once
// The catch-all every export runs under: nothing the engine raises reaches
// the host. A failure is recorded as "Runtime error" / "Default error
// handler" under the export's own routine name.
#include <cstdint>

#include "state/engine.h"

namespace tenvik {

template <class Body>
auto Guarded(const char* routine, decltype(std::declval<Body>()()) on_failure,
             Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    LogErrorNoThrow("Runtime error", "Default error handler", routine);
    return on_failure;
  }
}

// The match-view functions catch every failure too, but log nothing.
template <class Body>
int32_t GuardedSilently(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return -1;
  }
}

}  // namespace tenvik
