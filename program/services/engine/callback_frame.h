#pragma once
// While the engine calls the program back it is inside one of its own
// exports, and it refuses every call the program makes then, but the match
// viewer's during a review. The callbacks let pending events run (a count's
// status text repaints the windows), so code that may run from those events
// asks here before it asks the engine.
namespace tenvik::program {

class EngineCallingBack {
 public:
  EngineCallingBack();
  ~EngineCallingBack();
  EngineCallingBack(const EngineCallingBack&) = delete;
  EngineCallingBack& operator=(const EngineCallingBack&) = delete;

  // True while a callback runs: the engine is inside a call.
  static bool Now();
  // How many callbacks run inside one another (0: none).
  static int Depth();
  // Whether the match viewer may ask the engine now: no call is in
  // progress, or the one in progress waits in the review callback and
  // nothing runs inside that wait. Events that run inside one of the
  // viewer's own calls (a rebuild's polls, a count's progress) may not:
  // the engine is in that call.
  static bool ViewerMayCall();
};

// Stands while the review callback (cbPrompt2) waits for the match viewer.
class ReviewWaiting {
 public:
  ReviewWaiting();
  ~ReviewWaiting();
  ReviewWaiting(const ReviewWaiting&) = delete;
  ReviewWaiting& operator=(const ReviewWaiting&) = delete;

 private:
  int outer_;  // the depth of a review already waiting (none: 0)
};

}  // namespace tenvik::program
