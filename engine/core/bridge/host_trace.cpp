/*
 * Records a worker thread's polls and progress reports into a HostTrace and replays them later on
 * a host-side Reporter. A trace is a list of steps, each some polls followed by at most one
 * progress report. The static hooks find their recorder through a thread-local pointer that
 * RecordInto sets, and re-arm its counters so every poll reaches them.
 */
#include "bridge/host_trace.h"

#include <climits>

namespace tenvik::bridge {

namespace {
thread_local TraceRecorder* t_recorder = nullptr;
}

void HostTrace::AddPoll() {
  // Polls after a completed progress step open a new step.
  if (steps_.empty() || steps_.back().total != 0) steps_.push_back(Step{0, 0, 0});
  ++steps_.back().polls;
}

void HostTrace::AddProgress(uint32_t current, uint32_t total) {
  // A progress report completes the open step: poll, poll, then progress 5 of 10 give one step {2,
  // 5, 10}.
  if (!steps_.empty() && steps_.back().total == 0) {
    steps_.back().current = current;
    steps_.back().total = total;
  } else {
    steps_.push_back(Step{0, current, total});
  }
}

bool HostTrace::Replay(Reporter& reporter, PollKind poll, ProgressKind progress) const {
  for (const Step& step : steps_) {
    for (uint32_t i = 0; i < step.polls; ++i) {
      // Polls replay through the reporter's own counters, so the host sees them throttled as it
      // would have.
      const int32_t stop = poll == PollKind::kPoll ? reporter.Poll() : reporter.PollWith(1);
      if (stop != 0) return false;
    }
    if (step.total == 0) continue;
    if (progress == ProgressKind::kProgress) {
      reporter.Progress(step.current, step.total);
    } else {
      reporter.ProgressLoading(step.current, step.total);
    }
  }
  return true;
}

TraceRecorder::TraceRecorder(const std::atomic<bool>& stop) : stop_(stop) { Arm(); }

void TraceRecorder::RecordInto(HostTrace* trace) {
  trace_ = trace;
  // A null trace clears the thread's pointer, so the hooks then record nothing.
  t_recorder = trace != nullptr ? this : nullptr;
}

// A poll reaches its hook only when its counter has passed the threshold:
// kept there, every poll does, and is recorded.
void TraceRecorder::Arm() {
  counters_.poll = UINT32_MAX;
  counters_.poll_given = UINT32_MAX;
}

int32_t TraceRecorder::RecordPoll() {
  TraceRecorder* self = t_recorder;
  if (self == nullptr) return 0;
  // PollCounter zeroed the counter before calling here; re-arming makes the next poll reach this
  // hook as well.
  self->Arm();
  self->trace_->AddPoll();
  return self->stop_.load(std::memory_order_relaxed) ? 1 : 0;
}

int32_t TraceRecorder::RecordProgress(ProgressRecord* record) {
  TraceRecorder* self = t_recorder;
  if (self != nullptr && record != nullptr) self->trace_->AddProgress(record->current, record->total);
  return 0;
}

}  // namespace tenvik::bridge
