#pragma once
// How long the window stopped answering: the longest time its event loop
// (whichever runs, a modal window's too) went without running, measured
// from the meter's start.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tenvik::testing {

class Answering : public QObject {
 public:
  // Ticks every `tick_ms`.
  explicit Answering(int tick_ms = 20);
  qint64 LongestPauseMs() const { return longest_; }

 private:
  QTimer tick_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

}  // namespace tenvik::testing
