#pragma once
// The drawing surface the engine paints the match view into, on a
// QAbstractScrollArea: QPainter on the area's viewport, its two scroll
// bars, the desktop's fonts and colours. The view widget owns it and hands
// the engine its address; the engine never sees the widget itself.
//
//   Palette          system colours: window = Base, window text = Text,
//                    grey text = disabled Text, info background = ToolTipBase
//   ClientRect       the viewport's rectangle
//   Begin/EndPaint   true only while the widget's paintEvent holds a painter
//   SelectFont       fixed: "Courier New" (Liberation Mono); proportional:
//                    the desktop font; both at the widget's point size
//   TextWidth        QFontMetrics::horizontalAdvance of the run's characters
//   DrawText         background rectangle (text width x cell height), then
//                    the characters at the baseline, clipped to the viewport
//   scroll bars      Windows semantics on QScrollBar: range 0..maximum with a
//                    page, the last position maximum - page + 1, disabled
//                    (not hidden) when nothing scrolls
#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <vector>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "tenvik130/view_surface.h"

class QAbstractScrollArea;
class QPainter;
class QScrollBar;

namespace tenvik::program {

class QtViewSurface : public tenvik::ViewSurface {
 public:
  explicit QtViewSurface(QAbstractScrollArea& area);

  // The painter of the paint event in hand; null ends the frame.
  void SetPainter(QPainter* painter);
  // The text of the lines the last frame painted, top to bottom: what a
  // screen reader reads of the view.
  const QStringList& paintedLines() const { return painted_lines_; }
  // Where the match under review stands in those lines joined by "\n"
  // (start and end offsets; both -1 when it is not on the page): its first
  // piece, the run painted on kCurrentMatchBackground with those that
  // follow it directly.
  std::pair<int, int> currentMatch() const { return current_match_; }
  bool Painting() const { return painter_ != nullptr; }
  // The lines and the match under review of a frame `paint` draws with
  // `painter` aside (where nobody sees it): what the last frame shown
  // painted stays, and nothing is told a screen reader.
  std::pair<QStringList, std::pair<int, int>> PaintAside(QPainter* painter,
                                                        const std::function<void()>& paint);

  // The fonts the view paints with (the widget's font may change).
  void SetFonts(const QFont& proportional, const QFont& fixed);
  const QFont& fixedFont() const { return fixed_; }

  tenvik::ViewPalette Palette() const override;
  tenvik::ViewRect ClientRect() const override;
  bool BeginPaint() override;
  void EndPaint() override;
  tenvik::ViewFontMetrics SelectFont(tenvik::ViewFont font) override;
  int32_t TextWidth(std::string_view bytes, tenvik::ViewGlyphs glyphs) override;
  void DrawText(int32_t x, int32_t top, std::string_view bytes, tenvik::ViewGlyphs glyphs,
                tenvik::ViewColour background, tenvik::ViewColour text) override;
  void DrawVerticalLine(int32_t x, int32_t top, int32_t bottom,
                        tenvik::ViewColour colour) override;
  void FillRect(const tenvik::ViewRect& rect, tenvik::ViewColour colour) override;
  void SetScrollRange(tenvik::ViewScrollBar bar, int32_t maximum) override;
  int32_t SetScrollPage(tenvik::ViewScrollBar bar, int32_t page, int32_t position) override;
  bool ScrollPosition(tenvik::ViewScrollBar bar, int32_t* position) override;
  bool TrackPosition(tenvik::ViewScrollBar bar, int32_t* position) override;

 private:
  // One piece of text drawn in the frame being painted.
  struct PaintedRun {
    int top;
    int left;
    int right;
    QString text;
    bool current;  // on the background of the match under review
  };
  void CollectPaintedLines();

  struct BarRange {
    int32_t maximum = 0;
    int32_t page = 0;
  };
  QScrollBar* Bar(tenvik::ViewScrollBar bar) const;
  // Applies the range and page the engine gave to the Qt bar.
  void ApplyRange(tenvik::ViewScrollBar bar);

  QAbstractScrollArea& area_;
  QPainter* painter_ = nullptr;
  QFont proportional_;
  QFont fixed_;
  // The font selected for the calls that follow, and its metrics.
  QFont current_;
  std::optional<QFontMetrics> metrics_;
  std::array<BarRange, 2> ranges_{};
  std::vector<PaintedRun> runs_;
  QStringList painted_lines_;
  std::pair<int, int> current_match_{-1, -1};
  bool aside_ = false;  // the frame in hand is painted aside
};

}  // namespace tenvik::program
