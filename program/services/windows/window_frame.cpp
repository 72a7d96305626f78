#include "services/windows/window_frame.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace tenvik::program {

namespace {

std::optional<QMargins>& FrameReportedInstead() {
  static std::optional<QMargins> frame;
  return frame;
}

// The frame as the platform answers it now. (QWidget::frameGeometry keeps
// the first answer it got, which X11 may give while a window manager is
// still framing the window: none, or one that does not hold the client.)
QMargins ReportedMarginsOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  const QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
  if (!FrameReportedInstead() || frame.isNull()) return frame;
  // In device pixels, as a manager reports it; in the window's pixels, as
  // the platform hands it on.
  const QMargins& device = *FrameReportedInstead();
  const qreal ratio = window->devicePixelRatio();
  const auto logical = [ratio](int pixels) { return qRound(pixels / ratio); };
  return {logical(device.left()), logical(device.top()), logical(device.right()),
          logical(device.bottom())};
}

QMargins MarginsOf(const QWidget* window) {
  const QMargins frame = ReportedMarginsOf(window);
  const qreal ratio = window->devicePixelRatio();
  if (frame.isNull() || ratio == qRound(ratio)) return frame;
  // At a fractional scale each side comes rounded to the nearest logical
  // pixel, up to half a pixel less than the screen's pixels it takes: one
  // more counts it whole.
  return frame + QMargins(1, 1, 1, 1);
}

bool Framed(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
         (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

}  // namespace

QMargins UsualFrame() { return {5, 30, 5, 5}; }

bool FrameReported(const QWidget* window) {
  if (window == nullptr) return false;
  const QMargins frame = ReportedMarginsOf(window);
  return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
         frame.bottom() >= 0;
}

QMargins FrameMargins(const QWidget* window) {
  if (window == nullptr || !Framed(window)) return {};
  if (FrameReported(window)) return MarginsOf(window);
  // A shown window of the same kind first: tool windows may have a
  // smaller title bar.
  const QWidget* stand_in = nullptr;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !Framed(other) || !FrameReported(other)) continue;
    if (other->windowType() == window->windowType()) return MarginsOf(other);
    if (stand_in == nullptr) stand_in = other;
  }
  return stand_in != nullptr ? MarginsOf(stand_in) : UsualFrame();
}

QSize FrameSizeAt(const QWidget* window, QSize size) { return size.grownBy(FrameMargins(window)); }

QRect OuterFrame(const QWidget* window) {
  if (window == nullptr) return {};
  return window->geometry().marginsAdded(FrameMargins(window));
}

void MoveFrameTo(QWidget* window, QPoint top_left) {
  if (window == nullptr) return;
  // Placed by its client area, which a window manager leaves where it is
  // (a move before the native window exists would place the frame, one
  // after it the client area until the frame is reported).
  const QMargins frame = FrameMargins(window);
  // A window never sized keeps fitting itself to its contents when shown.
  const bool sized = window->testAttribute(Qt::WA_Resized);
  window->setGeometry(QRect(top_left + QPoint(frame.left(), frame.top()), window->size()));
  if (!sized) window->setAttribute(Qt::WA_Resized, false);
}

void ReportFrameAs(std::optional<QMargins> frame) { FrameReportedInstead() = frame; }

}  // namespace tenvik::program
