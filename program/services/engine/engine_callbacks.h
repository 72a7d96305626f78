#pragma once
// The six callbacks the program registers with the engine: plain C
// functions (static trampolines) that forward to the current EngineHost.
// Each but cbError refuses re-entry: a call that arrives while the same
// callback still runs answers at once (cbPrompt 0, cbPrompt2 2,
// cbCheckInterrupt 0, cbShowInfo and cbShowReport -1). A failure inside a
// callback is logged without a message box and answered with its failure
// value (cbError 0, cbShowReport -1, cbCheckInterrupt 1, cbShowInfo -1,
// cbPrompt 2, cbPrompt2 2). Texts arrive as NUL-terminated UTF-16.
#include "services/engine/engine_host.h"
#include "tenvik130/api.h"

namespace tenvik::program {

// The record for SetCallBacks, in the engine's slot order.
EngineCallbacks ProgramCallbacks();

// The host the callbacks forward to; null makes them answer as if nothing
// were asked (0, or 2 for a review: stop).
void SetCallbackHost(EngineHost* host);
EngineHost* CallbackHost();

// Asks the host to show the status text it held back, if any.
void ShowHeldStatus();

// Stands over an engine call that names what it does in status texts: a
// text held back from an earlier call is shown as it starts, and its own
// last one when it returns.
struct StatusShownAtReturn {
  StatusShownAtReturn() { ShowHeldStatus(); }
  StatusShownAtReturn(const StatusShownAtReturn&) = delete;
  StatusShownAtReturn& operator=(const StatusShownAtReturn&) = delete;
  ~StatusShownAtReturn() { ShowHeldStatus(); }
};

}  // namespace tenvik::program
