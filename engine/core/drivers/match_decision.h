#pragma once
// The host's answer to a review (cbPrompt2) and what a run makes of it.
#include <cstdint>

namespace tenvik::drivers {

enum class MatchDecision {
  kDrop,        // 0: leave this search's matches alone
  kProcess,     // 1: process the file with its kept matches
  kStop,        // 2: stop the run here
  kProcessAll,  // 3: process this and every further file without asking
  kInvalid,     // anything else: the run fails
};

constexpr MatchDecision DecisionFromAnswer(int32_t answer) {
  switch (answer) {
    case 0:
      return MatchDecision::kDrop;
    case 1:
      return MatchDecision::kProcess;
    case 2:
      return MatchDecision::kStop;
    case 3:
      return MatchDecision::kProcessAll;
    default:
      return MatchDecision::kInvalid;
  }
}

}  // namespace tenvik::drivers
