#pragma once
// Looks at the program while the engine works: standing in for the
// progress display of the engine's callbacks, it checks a condition at
// every status text and progress report of a call, and counts the reports
// and how many of them found the condition true.
#include <QString>
#include <functional>

#include "services/application.h"

namespace tenvik::testing {

class EngineCallProbe : public program::ProgressDisplay {
 public:
  EngineCallProbe(program::Application& app, std::function<bool()> condition)
      : app_(app), condition_(std::move(condition)) {
    app_.engineHost().SetProgressDisplay(this);
  }
  ~EngineCallProbe() override { app_.engineHost().SetProgressDisplay(&app_.monitor()); }

  // At least one report came, and every one found the condition true.
  bool HeldThroughout() const { return reports > 0 && held == reports; }
  int reports = 0;
  int held = 0;

  void SetBarText(const QString&) override { Check(); }
  void UpdateBar(int, bool) override { Check(); }
  void Animate() override { Check(); }
  void Shutdown() override {}
  void Rearm(int) override {}
  void ReopenNow() override {}

 private:
  void Check() {
    ++reports;
    if (condition_()) ++held;
  }

  program::Application& app_;
  std::function<bool()> condition_;
};

}  // namespace tenvik::testing
