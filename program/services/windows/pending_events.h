#pragma once
// "Let pending window messages run" from inside a long engine call, where
// the callbacks ask for it at every status text, progress step and poll:
// a few hundred thousand times in a large run. Each turn is rationed by
// time, on the coarse clock, so that it costs the run next to nothing:
// window-system input and timers are read at most every kInputIntervalMs
// (a click on Cancel is seen within that time), posted events (repaints,
// queued calls) run at most every kPostedIntervalMs (in effect once a tick
// of the clock, a few milliseconds), and at every interruption poll, so
// that a Cancel queued before a poll is seen by the poll after it.
namespace tenvik::program {

constexpr int kInputIntervalMs = 20;
constexpr int kPostedIntervalMs = 1;

enum class PendingEvents {
  Rationed,  // a status text, a progress step
  AtPoll,    // an interruption poll: posted events always run
};

void LetPendingEventsRun(PendingEvents when = PendingEvents::Rationed);

}  // namespace tenvik::program
