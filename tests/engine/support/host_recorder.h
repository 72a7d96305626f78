#pragma once
// A scriptable host: records what the engine sends through the callbacks
// and answers prompts and polls from queues the test fills.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tenvik130/api.h"

namespace tenvik::testing {

struct HostRecorder {
  std::vector<std::u16string> infos;
  std::vector<std::u16string> prompts;
  std::vector<std::pair<std::u16string, int32_t>> prompts2;
  std::vector<ProgressRecord> reports;
  int interrupt_polls = 0;
  // Every callback but the error one, in the order the engine made them.
  std::vector<std::string> calls;
  // Answers, taken from the front; empty queues answer 0 (prompt2: 1).
  std::deque<int32_t> interrupt_answers;
  std::deque<int32_t> prompt_answers;
  std::deque<int32_t> prompt2_answers;
  // Runs while the host "reviews" a file, before prompt2 answers.
  std::function<void(const std::string& path)> while_reviewing;
  // Runs at the start of every callback but the error one, as a host that
  // repaints its lists while the engine works.
  std::function<void()> inside_callback;

  // The record of every callback, pointing at this recorder.
  static EngineCallbacks Callbacks();
  static HostRecorder& Current();
  void Reset() { *this = HostRecorder{}; }
  // Polls answer 0 until the `nth` (1: the first), which answers "stop";
  // 0: none does.
  void CancelAtPoll(int nth) {
    interrupt_answers.clear();
    if (nth <= 0) return;
    interrupt_answers.assign(static_cast<size_t>(nth - 1), 0);
    interrupt_answers.push_back(1);
  }
};

std::string ToUtf8(const std::u16string& text);

}  // namespace tenvik::testing
