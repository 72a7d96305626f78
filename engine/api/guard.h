#pragma once
// The frame every export runs in: refused while another export runs (see
// bridge/export_frame.h), and under a catch-all, so nothing the engine
// raises reaches the host. A failure is recorded as "Runtime error" /
// "Default error handler" under the export's own routine name.
#include <cstdint>

#include "bridge/export_frame.h"
#include "state/engine.h"
#include "tenvik130/api.h"

namespace tenvik {

using bridge::Nesting;

// The match viewer reads and toggles the matches of the file under review:
// its list calls are let in on the match list only.
inline Nesting DuringReviewOnMatchList(int32_t list_id) {
  return list_id == TV_MATCH_LIST ? Nesting::kDuringReview : Nesting::kNever;
}

template <class Body>
auto Guarded(const char* routine, decltype(std::declval<Body>()()) on_failure, Nesting nesting,
             Body&& body) noexcept -> decltype(body()) {
  const bridge::ExportCall call(routine, nesting);
  if (!call.admitted()) return on_failure;
  try {
    return body();
  } catch (...) {
    LogErrorNoThrow("Runtime error", "Default error handler", routine);
    return on_failure;
  }
}

template <class Body>
auto Guarded(const char* routine, decltype(std::declval<Body>()()) on_failure, Body&& body) noexcept
    -> decltype(body()) {
  return Guarded(routine, on_failure, Nesting::kNever, std::forward<Body>(body));
}

// The match-view functions catch every failure too, but log nothing; a
// refusal is still recorded, by the frame.
template <class Body>
int32_t GuardedSilently(const char* routine, Nesting nesting, Body&& body) noexcept {
  const bridge::ExportCall call(routine, nesting);
  if (!call.admitted()) return -1;
  try {
    return body();
  } catch (...) {
    return -1;
  }
}

}  // namespace tenvik
