#pragma once
// The polls and progress steps an object makes while it works on another
// thread, recorded there in order and replayed on the host's thread, so the
// host is asked and told exactly what and when it would have been had the
// work run on its own thread.
#include <atomic>
#include <cstdint>
#include <vector>

#include "bridge/reporter.h"

namespace tenvik::bridge {

class HostTrace {
 public:
  void Clear() { steps_.clear(); }
  void AddPoll();
  void AddProgress(uint32_t current, uint32_t total);

  // How the recorded calls were made: the poll and the progress flavour of
  // the object that made them.
  enum class PollKind { kPoll, kPollEachCall };  // Poll(), PollWith(1)
  enum class ProgressKind { kProgress, kLoading };  // Progress(), ProgressLoading()
  // Makes the recorded calls on `reporter` (the host's hooks, the shared
  // counters of the object's class); false as soon as a poll says stop,
  // where the work would have stopped.
  bool Replay(Reporter& reporter, PollKind poll, ProgressKind progress) const;

 private:
  struct Step {
    uint32_t polls;    // polls before the progress step
    uint32_t current;  // the progress step; total 0: none (the polls end the trace)
    uint32_t total;
  };
  std::vector<Step> steps_;
};

// Records every poll and progress step of the objects given to it into the
// trace in hand, on counters of its own. One per worker thread.
class TraceRecorder {
 public:
  // `stop` set: polls answer "stop", so work nobody waits for ends soon.
  explicit TraceRecorder(const std::atomic<bool>& stop);
  // Hooks and counters of `object` become the recorder's.
  template <class Object>
  void Attach(Object& object) {
    object.SetInterruptHook(&RecordPoll);
    object.SetProgressHook(&RecordProgress);
    object.UseCounters(counters_);
  }
  // The trace the calls of this thread go to from now on; null: none.
  void RecordInto(HostTrace* trace);

 private:
  static int32_t RecordPoll();
  static int32_t RecordProgress(ProgressRecord* record);
  void Arm();

  ThrottleCounters counters_;
  const std::atomic<bool>& stop_;
  HostTrace* trace_ = nullptr;
};

}  // namespace tenvik::bridge
