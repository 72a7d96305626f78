#pragma once
// The time a dialog's engine calls last. The engine's callbacks let
// pending events run while it works (every list walk and every count
// reports), so for that time the given window is shut (its controls
// disabled, its close refused), the modeless tool windows are locked, and
// every list view keeps its last picture: no click and no repaint asks the
// engine anything until the calls have returned. Nothing is undone that
// something else shut or locked.
#include <QPointer>
#include <QWidget>

namespace tenvik::program {

class EngineCallScope {
 public:
  explicit EngineCallScope(QWidget* window);
  ~EngineCallScope();
  EngineCallScope(const EngineCallScope&) = delete;
  EngineCallScope& operator=(const EngineCallScope&) = delete;

 private:
  QPointer<QWidget> window_;
  bool shut_ = false;
  bool locked_ = false;
};

}  // namespace tenvik::program
