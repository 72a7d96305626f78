#include "services/windows/screen_area.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "services/windows/twips.h"

namespace tenvik::program {

namespace {

// Shown, or with a native window whose frame the platform already gives.
bool HasKnownFrame(const QWidget* window) {
  if (window->windowHandle() == nullptr) return false;
  return window->isVisible() || window->frameGeometry() != window->geometry();
}

QMargins MarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool Framed(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
         (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

QRect AvailableArea(const QWidget* window) {
  // A shown window is on the screen under its top-left corner (its native
  // window may still name the screen it was made on); one grown wider stays
  // on that screen.
  const QScreen* screen = nullptr;
  if (window != nullptr && window->isVisible()) {
    screen = QGuiApplication::screenAt(window->frameGeometry().topLeft());
  }
  if (screen == nullptr) screen = ScreenOf(window);
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins FrameMargins(const QWidget* window) {
  if (window == nullptr || !Framed(window)) return {};
  if (HasKnownFrame(window)) return MarginsOf(window);
  // A shown window of the same kind first: tool windows may have a
  // smaller title bar.
  const QWidget* stand_in = nullptr;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !Framed(other) || !HasKnownFrame(other)) continue;
    if (other->windowType() == window->windowType()) return MarginsOf(other);
    if (stand_in == nullptr) stand_in = other;
  }
  return stand_in != nullptr ? MarginsOf(stand_in) : QMargins();
}

QSize FrameSizeAt(const QWidget* window, QSize size) {
  const QMargins frame = FrameMargins(window);
  return size.grownBy(frame);
}

QPoint KeptInside(QPoint top_left, QSize frame, const QRect& area) {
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
  const QRect frame(window->pos(), FrameSizeAt(window, window->size()));
  const QPoint inside = KeptInside(frame.topLeft(), frame.size(), AvailableArea(window));
  if (inside != frame.topLeft()) window->move(inside);
}

}  // namespace tenvik::program
