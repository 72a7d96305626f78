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
};

}  // namespace tenvik::program
