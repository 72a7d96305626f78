#pragma once
// The flag by which the user asks a running operation to stop: the progress
// window's Cancel raises it, the engine's interruption poll reads and clears
// it. A second Cancel before the poll changes nothing, so it stops the
// operation once; a Cancel after the last poll of a command stays pending
// and stops the next engine operation at its first poll.
#include <QString>

namespace tenvik::program {

class InterruptFlag {
 public:
  bool Active() const { return active_; }
  const QString& Origin() const { return origin_; }

  void ISet(const QString& origin = QStringLiteral("Operator")) {
    active_ = true;
    origin_ = origin;
  }
  void IReset() {
    active_ = false;
    origin_.clear();
  }

 private:
  bool active_ = false;
  QString origin_ = QStringLiteral("Operator");
};

}  // namespace tenvik::program
