#include "review/qt_view_surface.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "review/match_view_accessible.h"
#include "review/view_glyphs.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

QColor ToQColor(tenvik::ViewColour colour) { return QColor::fromRgb(0xFF000000u | colour); }
tenvik::ViewColour FromQColor(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

// Half way between two colours: a grey that reads on the window colour
// and under the window colour, light or dark theme alike.
QColor Between(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The fixed font with its advance made a whole number of pixels. The
// engine lays the cells out at the widest character's width in whole
// pixels; with a fraction left over, a row of digits drifted from that grid
// (sixteen bytes ran a cell further, into the divider).
QFont WholePixelPitch(QFont font, QPaintDevice* device) {
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  const qreal advance = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('0'));
  const qreal whole = std::max<qreal>(1, std::round(advance));
  font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
  return font;
}

}  // namespace

QtViewSurface::QtViewSurface(QAbstractScrollArea& area) : area_(area) {}

void QtViewSurface::SetPainter(QPainter* painter) {
  if (painter == nullptr && painter_ != nullptr) CollectPaintedLines();
  painter_ = painter;
  if (painter_ != nullptr) {
    painter_->setClipRect(area_.viewport()->rect());
    runs_.clear();
  }
}

// The runs of one line share their top; runs that do not touch (the line
// number and the text) are read with a blank between them.
void QtViewSurface::CollectPaintedLines() {
  std::stable_sort(runs_.begin(), runs_.end(), [](const PaintedRun& a, const PaintedRun& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  painted_lines_.clear();
  const std::pair<int, int> current_before = current_match_;
  current_match_ = {-1, -1};
  bool in_current = false;  // the last run read belongs to the match under review
  int offset = 0;           // where the next run starts in the lines joined by "\n"
  int top = 0;
  int right = 0;
  for (const PaintedRun& run : runs_) {
    if (painted_lines_.isEmpty() || run.top != top) {
      if (!painted_lines_.isEmpty()) offset += 1;  // the "\n" between lines
      painted_lines_ << QString();
    } else if (run.left > right + 1) {
      painted_lines_.last() += QLatin1Char(' ');
      offset += 1;
    }
    if (run.current && (current_match_.first < 0 || in_current)) {
      if (current_match_.first < 0) current_match_.first = offset;
      current_match_.second = offset + int(run.text.size());
    }
    in_current = run.current && current_match_.second == offset + int(run.text.size());
    painted_lines_.last() += run.text;
    offset += int(run.text.size());
    top = run.top;
    right = run.right;
  }
  runs_.clear();
  if (current_match_ != current_before && !aside_) AnnounceCurrentMatch(&area_);
}

std::pair<QStringList, std::pair<int, int>> QtViewSurface::PaintAside(
    QPainter* painter, const std::function<void()>& paint) {
  const QStringList lines_shown = painted_lines_;
  const std::pair<int, int> current_shown = current_match_;
  aside_ = true;
  SetPainter(painter);
  paint();
  SetPainter(nullptr);
  aside_ = false;
  std::pair<QStringList, std::pair<int, int>> frame{painted_lines_, current_match_};
  painted_lines_ = lines_shown;
  current_match_ = current_shown;
  return frame;
}

void QtViewSurface::SetFonts(const QFont& proportional, const QFont& fixed) {
  proportional_ = proportional;
  fixed_ = WholePixelPitch(fixed, area_.viewport());
  metrics_.reset();
}

tenvik::ViewPalette QtViewSurface::Palette() const {
  const QColor window = SysColor(kSysWindow);
  const QColor text = SysColor(kSysWindowText);
  return tenvik::ViewPalette{FromQColor(window), FromQColor(text),
                             FromQColor(Between(window, text)),
                             FromQColor(SysColor(kSysInfoBackground))};
}

tenvik::ViewRect QtViewSurface::ClientRect() const {
  const QRect client = area_.viewport()->rect();
  return tenvik::ViewRect{client.left(), client.top(), client.left() + client.width(),
                          client.top() + client.height()};
}

bool QtViewSurface::BeginPaint() { return painter_ != nullptr; }

void QtViewSurface::EndPaint() {}

tenvik::ViewFontMetrics QtViewSurface::SelectFont(tenvik::ViewFont font) {
  const bool fixed = font == tenvik::ViewFont::Fixed;
  current_ = fixed ? fixed_ : proportional_;
  metrics_.emplace(current_, area_.viewport());
  if (painter_ != nullptr) painter_->setFont(current_);
  int widest = metrics_->horizontalAdvance(QLatin1Char('0'));
  if (!fixed) {
    widest = std::max({widest, metrics_->horizontalAdvance(QLatin1Char('W')),
                       metrics_->horizontalAdvance(QLatin1Char('M'))});
  }
  return tenvik::ViewFontMetrics{metrics_->height(), widest};
}

int32_t QtViewSurface::TextWidth(std::string_view bytes, tenvik::ViewGlyphs glyphs) {
  if (!metrics_) SelectFont(tenvik::ViewFont::Fixed);
  return metrics_->horizontalAdvance(ViewRunText(bytes, glyphs));
}

void QtViewSurface::DrawText(int32_t x, int32_t top, std::string_view bytes,
                             tenvik::ViewGlyphs glyphs, tenvik::ViewColour background,
                             tenvik::ViewColour text) {
  if (painter_ == nullptr) return;
  if (!metrics_) SelectFont(tenvik::ViewFont::Fixed);
  const QString shown = ViewRunText(bytes, glyphs);
  const int width = metrics_->horizontalAdvance(shown);
  painter_->fillRect(QRect(x, top, width, metrics_->height()), ToQColor(background));
  painter_->setPen(ToQColor(text));
  painter_->drawText(QPoint(x, top + metrics_->ascent()), shown);
  if (!shown.isEmpty()) {
    runs_.push_back({top, x, x + width, shown, background == tenvik::kCurrentMatchBackground});
  }
}

void QtViewSurface::DrawVerticalLine(int32_t x, int32_t top, int32_t bottom,
                                     tenvik::ViewColour colour) {
  if (painter_ == nullptr || bottom <= top) return;
  painter_->fillRect(QRect(x, top, 1, bottom - top), ToQColor(colour));
}

void QtViewSurface::FillRect(const tenvik::ViewRect& rect, tenvik::ViewColour colour) {
  if (painter_ == nullptr || rect.Empty()) return;
  painter_->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     ToQColor(colour));
}

QScrollBar* QtViewSurface::Bar(tenvik::ViewScrollBar bar) const {
  return bar == tenvik::ViewScrollBar::Vertical ? area_.verticalScrollBar()
                                                : area_.horizontalScrollBar();
}

void QtViewSurface::ApplyRange(tenvik::ViewScrollBar which) {
  const BarRange& range = ranges_[static_cast<size_t>(which)];
  // As on the desktop the system came from: a page of p lines over 0..n
  // reaches n - p + 1 at most, and a bar with nothing to scroll is disabled.
  const int32_t last = std::max(0, range.maximum - std::max(range.page - 1, 0));
  QScrollBar* bar = Bar(which);
  bar->setRange(0, last);
  bar->setPageStep(std::max(1, range.page));
  bar->setSingleStep(1);
  bar->setEnabled(last > 0);
}

void QtViewSurface::SetScrollRange(tenvik::ViewScrollBar bar, int32_t maximum) {
  ranges_[static_cast<size_t>(bar)].maximum = std::max(0, maximum);
  ApplyRange(bar);
}

int32_t QtViewSurface::SetScrollPage(tenvik::ViewScrollBar which, int32_t page, int32_t position) {
  ranges_[static_cast<size_t>(which)].page = std::max(0, page);
  ApplyRange(which);
  QScrollBar* bar = Bar(which);
  bar->setValue(position);
  return bar->value();
}

bool QtViewSurface::ScrollPosition(tenvik::ViewScrollBar bar, int32_t* position) {
  if (position != nullptr) *position = Bar(bar)->value();
  return true;
}

bool QtViewSurface::TrackPosition(tenvik::ViewScrollBar bar, int32_t* position) {
  if (position != nullptr) *position = Bar(bar)->sliderPosition();
  return true;
}

}  // namespace tenvik::program
