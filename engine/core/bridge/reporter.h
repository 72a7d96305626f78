#pragma once
// Throttled interruption polls and progress reports. Each class that reports
// to the host keeps one set of counters that all its objects share, so a loop
// that spans several objects still asks the host only every 101st time.
#include <cstdint>

#include "tenvik130/api.h"

namespace tenvik {

using InterruptHook = int32_t (*)();
using ProgressHook = int32_t (*)(ProgressRecord*);

struct ThrottleCounters {
  uint32_t poll = 0;             // poll with the object's threshold
  uint32_t poll_given = 0;       // poll with a caller's threshold
  uint32_t pulse = 0;            // progress pulses of open-ended loops
  uint32_t last_step = 0;        // progress against the object's own total
  uint32_t last_step_given = 0;  // progress against a caller's total
  void Reset() { *this = ThrottleCounters{}; }
};

class Reporter {
 public:
  explicit Reporter(ThrottleCounters& counters) : counters_(&counters) {}
  virtual ~Reporter() = default;

  void SetInterruptHook(InterruptHook hook) { interrupt_hook_ = hook; }
  void SetProgressHook(ProgressHook hook) { progress_hook_ = hook; }
  InterruptHook interrupt_hook() const { return interrupt_hook_; }
  // Counts on `counters` instead of the class's shared ones: an object used
  // away from the host's thread must not share their state.
  void UseCounters(ThrottleCounters& counters) { counters_ = &counters; }
  ProgressHook progress_hook() const { return progress_hook_; }

  // 1 when the host asked to stop. The host is asked at the (threshold+1)th
  // call: every 101st for Poll.
  int32_t Poll();
  int32_t PollWith(uint32_t threshold);
  // `times` calls of Poll, stopping at the one the host answers with a stop.
  int32_t PollTimes(uint64_t times);
  // An animation step for loops whose length is not known in advance; the
  // host sees every 101st.
  void Pulse();
  // Progress against the object's own total (a list's count).
  void Progress(uint32_t current, uint32_t total);
  // Progress against a total given by the caller.
  void ProgressGiven(uint32_t current, uint32_t total);
  // Progress of a file being loaded: never forces a report at the end.
  void ProgressLoading(uint32_t current, uint32_t total);

 private:
  int32_t PollCounter(uint32_t& counter, uint32_t threshold);
  void ProgressStep(uint32_t& last_step, uint32_t current, uint32_t total, bool report_at_end);

  ThrottleCounters* counters_;
  ProgressRecord record_{};
  InterruptHook interrupt_hook_ = nullptr;
  ProgressHook progress_hook_ = nullptr;
};

}  // namespace tenvik
