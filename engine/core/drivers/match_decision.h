#pragma once
// The host's answer to a review (cbPrompt2) and what a run makes of it.
#include <cstdint>
#include <optional>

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

// What a driver does after a review: nothing (go on with the kept matches),
// or end here with its own answer for a dropped, stopped or failed review.
template <class End>
std::optional<End> EndAfterReview(MatchDecision decision, End dropped, End stopped, End failed) {
  switch (decision) {
    case MatchDecision::kDrop:
      return dropped;
    case MatchDecision::kStop:
      return stopped;
    case MatchDecision::kInvalid:
      return failed;
    default:
      return std::nullopt;
  }
}

}  // namespace tenvik::drivers
