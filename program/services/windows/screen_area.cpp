/*
 * Fits window frames into the available area of their screen: the screen is taken from a shown
 * frame's corner, its area is trimmed at fractional scales, and positions are clamped and sizes
 * bounded to it.
 */
#include "services/windows/screen_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "services/windows/twips.h"

namespace tenvik::program {

QRect UsableArea(const QScreen* screen) {
  if (screen == nullptr) return {0, 0, 1024, 768};
  const QRect area = screen->availableGeometry();
  const qreal ratio = screen->devicePixelRatio();
  // At a scale such as 1.5 the area loses a pixel at its right and bottom edges; at 1.0 or 2.0 it
  // stays whole.
  return ratio == qRound(ratio) ? area : area.adjusted(0, 0, -1, -1);
}

QRect AvailableArea(const QWidget* window) {
  // A shown window is on the screen under its top-left corner (its native
  // window may still name the screen it was made on); one grown wider stays
  // on that screen.
  const QScreen* screen = nullptr;
  if (window != nullptr && window->isVisible()) {
    screen = QGuiApplication::screenAt(OuterFrame(window).topLeft());
  }
  if (screen == nullptr) screen = ScreenOf(window);
  return UsableArea(screen);
}

QPoint KeptInside(QPoint top_left, QSize frame, const QRect& area) {
  // The min keeps the right edge inside, then the max wins for a frame wider than the area and
  // keeps its left edge: for an area from 0 of width 1024, a width of 1200 and an x of 300,
  // min(300, -176) = -176, then max(-176, 0) = 0.
  const int x =
      std::max(std::min(top_left.x(), area.left() + area.width() - frame.width()), area.left());
  const int y =
      std::max(std::min(top_left.y(), area.top() + area.height() - frame.height()), area.top());
  return {x, y};
}

QSize SizeOnScreen(const QWidget* window, QSize size) {
  const QMargins frame = FrameMargins(window);
  const QSize room = AvailableArea(window).size().shrunkBy(frame);
  return size.boundedTo(room.expandedTo(QSize(1, 1)));
}

void KeepOnScreen(QWidget* window) {
  if (window == nullptr || window->isMinimized() || window->isMaximized() ||
      window->isFullScreen()) {
    return;
  }
  const QRect frame = OuterFrame(window);
  const QPoint inside = KeptInside(frame.topLeft(), frame.size(), AvailableArea(window));
  if (inside != frame.topLeft()) MoveFrameTo(window, inside);
}

}  // namespace tenvik::program
