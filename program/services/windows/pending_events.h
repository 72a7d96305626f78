#pragma once
// "Let pending window messages run" from inside a long engine call, where
// the callbacks ask for it at every file and poll, tens of thousands of
// times a run. Posted events (repaints, queued calls, a Cancel queued by
// the progress window) run at every call, which costs next to nothing;
// window-system input and timers are read at most every kInputIntervalMs,
// since each such turn asks the system and would cost the run more than
// the search itself. A click on Cancel is seen within that interval.
namespace tenvik::program {

constexpr int kInputIntervalMs = 10;

void LetPendingEventsRun();

}  // namespace tenvik::program
