#pragma once
// txtView, the file view of the match viewer (clsHighlight): a scroll area
// whose viewport the engine lays out and paints, matches highlighted. It
// keeps the first line and column to paint from and the two display flags;
// Paint and Refresh only store them and invalidate, and the engine paints
// inside paintEvent through the widget's own drawing surface, attached when
// the widget is initialised and detached when it is destroyed.
//
// Scroll bars, wheel and keys become new first lines and columns the way
// the system always did it: a step starts again from the bar's position
// (which the engine sets after each paint), the wheel moves 5 lines a notch
// of 120 and ignores partial notches, the thumb repaints while dragged, and
// top, bottom and thumb release change nothing. Pointer moves (once per
// position) and button presses reach the window as MouseMove and MouseDown
// in viewport pixels; both give the view the keyboard focus, the wheel not.
#include <QAbstractScrollArea>
#include <QPoint>

#include "review/qt_view_surface.h"

namespace tenvik::program {

class Engine;

class MatchViewWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  MatchViewWidget(Engine& engine, QWidget* parent);
  ~MatchViewWidget() override;

  // Attaches the engine's match view to this widget's surface; false when
  // the engine refuses it.
  bool Initialize();
  // Stores where to paint from and the flags, and repaints.
  void Paint(int p_line, int p_offset, bool p_show_lines, bool p_font_fixed);
  // Stores the flags and repaints at the same place.
  void Refresh(bool p_show_lines, bool p_font_fixed);
  // Paints the frame asked for now, where the view is shown.
  void PaintNow();
  // The line of the file (counted from 1, as the line numbers show it) the
  // match under review stands on in the frame painted last; -1 when it is
  // not on the page.
  int LineOfCurrentMatch() const;
  // The line the match `index` stands on, though the view does not show it
  // as the one under review (the review's first match before any move):
  // measured on a frame painted aside; -1 where it cannot be.
  int LineOfMatch(int index);

  int firstLine() const { return first_line_; }
  int firstColumn() const { return first_column_; }
  bool showLines() const { return show_lines_; }
  bool fontFixed() const { return font_fixed_; }
  // The frames painted so far (each paint event that reached the engine).
  int framesPainted() const { return frames_; }
  QtViewSurface& surface() { return surface_; }

  // The scroll codes of a bar.
  enum ScrollCode : int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
    kEndScroll = 8
  };
  // One scroll step on a bar; false when it changed nothing.
  bool ScrollStep(Qt::Orientation bar, int code);
  // One wheel step of `delta` (120 a notch, positive away from the user).
  void WheelStep(int delta);

 signals:
  void MouseDown(int Button, int X, int Y);
  void MouseMove(int Button, int X, int Y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BarAction(Qt::Orientation bar, int action);
  void PointerEvent(QMouseEvent* event, bool is_move);
  void UpdateFonts();

  Engine& engine_;
  QtViewSurface surface_;
  bool attached_ = false;
  int first_line_ = 0;
  int first_column_ = 0;
  bool show_lines_ = true;
  bool font_fixed_ = true;
  bool has_last_move_ = false;
  QPoint last_move_;
  int frames_ = 0;
};

}  // namespace tenvik::program
