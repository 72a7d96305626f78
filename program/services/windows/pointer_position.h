#pragma once
// Where the pointer is, in screen coordinates. While a mouse event is being
// handled that is the event's own position (exact, and also what a test's
// synthetic events carry); otherwise the cursor's position.
#include <QPoint>

namespace tenvik::program {

QPoint PointerPosition();

// Makes `global` the pointer position for as long as it lives (one event).
class PointerEventScope {
 public:
  explicit PointerEventScope(QPoint global);
  ~PointerEventScope();
  PointerEventScope(const PointerEventScope&) = delete;
  PointerEventScope& operator=(const PointerEventScope&) = delete;

 private:
  bool had_previous_;
  QPoint previous_;
};

}  // namespace tenvik::program
