/*
 * Throttles interruption polls and progress reports to the host through counters that several
 * objects may share. Each poll flavour and progress flavour has its own counter.
 */
#include "bridge/reporter.h"

namespace tenvik {

namespace {
constexpr uint32_t kDefaultThreshold = 100;
}

int32_t Reporter::PollCounter(uint32_t& counter, uint32_t threshold) {
  // With threshold 100, calls 1 to 100 raise the counter from 0 to 100, and the 101st asks the
  // host and resets it.
  if (counter >= threshold) {
    counter = 0;
    return interrupt_hook_();
  }
  ++counter;
  return 0;
}

int32_t Reporter::Poll() {
  if (!interrupt_hook_) return 0;
  return PollCounter(counters_->poll, kDefaultThreshold);
}

int32_t Reporter::PollWith(uint32_t threshold) {
  if (!interrupt_hook_) return 0;
  return PollCounter(counters_->poll_given, threshold);
}

void Reporter::Pulse() {
  if (!progress_hook_) return;
  if (counters_->pulse >= kDefaultThreshold) {
    counters_->pulse = 0;
    // A pulse carries a zeroed record.
    record_ = ProgressRecord{};
    progress_hook_(&record_);
    return;
  }
  ++counters_->pulse;
}

void Reporter::ProgressStep(uint32_t& last_step, uint32_t current, uint32_t total,
                            bool report_at_end) {
  if (!progress_hook_ || total == 0) return;
  // The step is a hundredth of the total, at least 1: total 250 gives step 2, so current 4 reports
  // if the last report was at step 1.
  const uint32_t step = total / 100 > 0 ? total / 100 : 1;
  // The first step, each new hundredth, and (when asked) the end.
  const bool report =
      current == 0 || current / step > last_step || (report_at_end && current >= total);
  if (!report) return;
  last_step = current / step;
  record_.total = total;
  record_.current = current;
  record_.percent = static_cast<uint32_t>(static_cast<double>(current) / total * 100.0);
  progress_hook_(&record_);
}

void Reporter::Progress(uint32_t current, uint32_t total) {
  ProgressStep(counters_->last_step, current, total, true);
}

void Reporter::ProgressGiven(uint32_t current, uint32_t total) {
  ProgressStep(counters_->last_step_given, current, total, true);
}

void Reporter::ProgressLoading(uint32_t current, uint32_t total) {
  // ProgressLoading and ProgressGiven share last_step_given.
  ProgressStep(counters_->last_step_given, current, total, false);
}

}  // namespace tenvik
