/*
 * Draws a centred text and a filled span. Every setter stores its parts and calls Repaint, which
 * asks for at most one paint per 100 ms and defers an early request to a single-shot timer.
 * paintEvent restarts the throttle and draws the text twice so it shows inverted over the span.
 */
#include "services/progress/progress_bar.h"

#include <QPainter>
#include <algorithm>

namespace tenvik::program {

namespace {
constexpr int kRepaintMs = 100;
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  pending_paint_.setSingleShot(true);
  connect(&pending_paint_, &QTimer::timeout, this, [this] {
    paint_asked_ = true;
    update();
  });
}

void ProgressBar::Repaint() {
  // A hidden bar is painted whole when it shows.
  if (paint_asked_ || pending_paint_.isActive() || !isVisible()) return;
  // A bar never painted counts as painted long ago and paints at once. When 30 ms have passed
  // since the last paint, the timer waits 70 ms.
  const qint64 since = since_paint_.isValid() ? since_paint_.elapsed() : kRepaintMs;
  if (since >= kRepaintMs) {
    paint_asked_ = true;
    update();
  } else {
    pending_paint_.start(static_cast<int>(kRepaintMs - since));
  }
}

void ProgressBar::Clear() {
  text_ = QString();
  percent_ = kNoPercent;
  fill_left_ = fill_right_ = 0;
  Repaint();
}

void ProgressBar::Print(const QString& text) {
  text_ = text;
  percent_ = kNoPercent;
  Repaint();
}

void ProgressBar::PrintPercent(const QString& text, int percent) {
  text_ = text;
  percent_ = percent;
  Repaint();
}

QString ProgressBar::text() const {
  if (percent_ == kNoPercent) return text_;
  return text_ + QLatin1Char(' ') + QString::number(percent_) + QLatin1Char('%');
}

void ProgressBar::FillBox(int left, int right) {
  fill_left_ = std::clamp(left, 0, width());
  // Clamping the right edge from the left one keeps the width non-negative: left 50, right 20
  // gives 50..50.
  fill_right_ = std::clamp(right, fill_left_, width());
  Repaint();
}

QSize ProgressBar::sizeHint() const { return {200, fontMetrics().height() + 6}; }

void ProgressBar::paintEvent(QPaintEvent*) {
  since_paint_.start();
  paint_asked_ = false;
  pending_paint_.stop();
  QPainter painter(this);
  const QPalette& p = palette();
  painter.fillRect(rect(), p.color(QPalette::Base));
  painter.setPen(p.color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // The span may have zero width, after Clear for one.
  const QRect filled(fill_left_, 0, fill_right_ - fill_left_, height());
  painter.fillRect(filled, p.color(QPalette::Highlight));
  const QString shown = text();
  if (shown.isEmpty()) return;
  painter.setPen(p.color(QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter, shown);
  // The second pass is clipped to the span and uses the highlighted text colour, so only the
  // letters over the span change colour.
  painter.setClipRect(filled);
  painter.setPen(p.color(QPalette::HighlightedText));
  painter.drawText(rect(), Qt::AlignCenter, shown);
}

}  // namespace tenvik::program
