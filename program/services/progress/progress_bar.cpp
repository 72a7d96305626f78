#include "services/progress/progress_bar.h"

#include <QPainter>
#include <algorithm>

namespace tenvik::program {

namespace {
constexpr int kRepaintMs = 40;
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  pending_paint_.setSingleShot(true);
  connect(&pending_paint_, &QTimer::timeout, this, [this] { update(); });
}

void ProgressBar::Repaint() {
  if (!since_paint_.isValid() || since_paint_.elapsed() >= kRepaintMs) {
    update();
  } else if (!pending_paint_.isActive()) {
    pending_paint_.start(kRepaintMs - static_cast<int>(since_paint_.elapsed()));
  }
}

void ProgressBar::Clear() {
  text_.clear();
  fill_left_ = fill_right_ = 0;
  Repaint();
}

void ProgressBar::Print(const QString& text) {
  text_ = text;
  Repaint();
}

void ProgressBar::FillBox(int left, int right) {
  fill_left_ = std::clamp(left, 0, width());
  fill_right_ = std::clamp(right, fill_left_, width());
  Repaint();
}

QSize ProgressBar::sizeHint() const { return {200, fontMetrics().height() + 6}; }

void ProgressBar::paintEvent(QPaintEvent*) {
  since_paint_.start();
  pending_paint_.stop();
  QPainter painter(this);
  const QPalette& p = palette();
  painter.fillRect(rect(), p.color(QPalette::Base));
  painter.setPen(p.color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect filled(fill_left_, 0, fill_right_ - fill_left_, height());
  painter.fillRect(filled, p.color(QPalette::Highlight));
  if (text_.isEmpty()) return;
  painter.setPen(p.color(QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter, text_);
  painter.setClipRect(filled);
  painter.setPen(p.color(QPalette::HighlightedText));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace tenvik::program
