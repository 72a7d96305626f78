/*
 * Drags a splitter grip using QTest mouse events sent to the window's native handle. It presses on
 * the grip's trailing edge, then moves through a midpoint to the window's edge and releases there.
 */
#include "support/splitter_drag.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace tenvik::testing {

void DragBarToItsLimit(QWidget* window, QWidget* grip, bool sideways, BarEnd end) {
  const bool to_start = end == BarEnd::kStart;
  const QRect r = grip->rect();
  QPoint held;
  QPoint beyond;
  const QPoint centre = grip->mapTo(window, r.center());
  if (sideways) {
    // For example, a sideways drag to the start on a 5x100 grip presses at (4,50) in the grip and
    // carries the pointer to x 0.
    held = QPoint(to_start ? r.right() : r.left(), r.center().y());
    beyond = QPoint(to_start ? 0 : window->width() - 1, centre.y());
  } else {
    held = QPoint(r.center().x(), to_start ? r.bottom() : r.top());
    beyond = QPoint(centre.x(), to_start ? 0 : window->height() - 1);
  }
  // The window needs a native handle, so it must already be shown.
  QWindow* handle = window->windowHandle();
  const QPoint start = grip->mapTo(window, held);
  QTest::mousePress(handle, Qt::LeftButton, {}, start);
  // The intermediate move lets the splitter see motion before the pointer reaches the edge.
  QTest::mouseMove(handle, (start + beyond) / 2);
  QTest::mouseMove(handle, beyond);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, beyond);
}

}  // namespace tenvik::testing
