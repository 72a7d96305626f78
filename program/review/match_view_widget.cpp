#include "review/match_view_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "review/match_view_accessible.h"
#include "services/application.h"
#include "services/engine/callback_frame.h"
#include "services/engine/engine.h"
#include "services/views/hit_flags.h"
#include "services/windows/dialog_font.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

// The view's routines report nothing: a failure (an engine number that
// cannot be bound) ends the routine quietly with what it reached.
template <class Body>
void Quietly(Body&& body) {
  try {
    body();
  } catch (...) {
  }
}

constexpr int kWheelNotch = 120;
constexpr int kLinesPerNotch = 5;

// The scroll code of a scroll bar's action.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return MatchViewWidget::kLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return MatchViewWidget::kLineDown;
    case QAbstractSlider::SliderPageStepSub: return MatchViewWidget::kPageUp;
    case QAbstractSlider::SliderPageStepAdd: return MatchViewWidget::kPageDown;
    case QAbstractSlider::SliderMove: return MatchViewWidget::kThumbTrack;
    case QAbstractSlider::SliderToMinimum: return MatchViewWidget::kTop;
    case QAbstractSlider::SliderToMaximum: return MatchViewWidget::kBottom;
    default: return MatchViewWidget::kEndScroll;
  }
}

}  // namespace

MatchViewWidget::MatchViewWidget(Engine& engine, QWidget* parent)
    : QAbstractScrollArea(parent), engine_(engine), surface_(*this) {
  ExposeMatchViewText();
  // The engine shows both bars; a bar with nothing to scroll is disabled.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  // The engine fills the whole client area first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { BarAction(Qt::Vertical, action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { BarAction(Qt::Horizontal, action); });
  UpdateFonts();
}

MatchViewWidget::~MatchViewWidget() {
  // Without the application its engine is gone too: nothing to detach from.
  if (Application::Instance() == nullptr) return;
  Quietly([&] {
    // The engine must never reach this surface once it is gone.
    if (attached_) engine_.attach_view_window(nullptr);
    attached_ = false;
    engine_.reset_view();
  });
}

bool MatchViewWidget::Initialize() {
  Quietly([&] {
    attached_ =
        engine_.attach_view_window(static_cast<tenvik::ViewSurface*>(&surface_)) != -1;
  });
  return attached_;
}

void MatchViewWidget::UpdateFonts() {
  // The desktop's font, whatever the window's controls use, and the fixed
  // font at its size: a file is read in the size the user reads text in.
  const QFont desktop = QApplication::font();
  surface_.SetFonts(desktop, FixedFont(desktop.pointSizeF() > 0 ? desktop.pointSizeF() : 10));
}

void MatchViewWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ApplicationFontChange) UpdateFonts();
  QAbstractScrollArea::changeEvent(event);
}

void MatchViewWidget::Paint(int p_line, int p_offset, bool p_show_lines, bool p_font_fixed) {
  first_line_ = p_line;
  first_column_ = p_offset;
  Refresh(p_show_lines, p_font_fixed);
}

void MatchViewWidget::Refresh(bool p_show_lines, bool p_font_fixed) {
  show_lines_ = p_show_lines;
  font_fixed_ = p_font_fixed;
  viewport()->update();
}

void MatchViewWidget::PaintNow() {
  if (isVisible()) viewport()->repaint();
}

namespace {

// The line (counted from 1) of the character `start` of `lines` joined by
// "\n", the first of them being the line `first_line` (counted from 0).
int LineOfOffset(const QStringList& lines, int start, int first_line) {
  if (start < 0) return -1;
  int line_start = 0;
  for (int k = 0; k < lines.size(); ++k) {
    const int line_end = line_start + int(lines[k].size());
    if (start <= line_end) return first_line + k + 1;
    line_start = line_end + 1;
  }
  return -1;
}

}  // namespace

int MatchViewWidget::LineOfCurrentMatch() const {
  // The first painted line is the line the view scrolled to.
  return LineOfOffset(surface_.paintedLines(), surface_.currentMatch().first,
                      verticalScrollBar()->value());
}

int MatchViewWidget::LineOfMatch(int index) {
  if (!attached_ || !EngineCallingBack::ViewerMayCall()) return -1;
  int line = -1;
  Quietly([&] {
    int32_t to_line = 0;
    int32_t to_column = 0;
    if (engine_.select_view_match(index, &to_line, &to_column) < 0) return;
    QImage frame(viewport()->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&frame);
    const auto [lines, current] = surface_.PaintAside(&painter, [&] {
      engine_.paint_view(first_line_, first_column_, show_lines_, font_fixed_);
    });
    line = LineOfOffset(lines, current.first, verticalScrollBar()->value());
    // Off the page, the engine answers the match's own line to scroll to.
    if (line < 0 && engine_.select_view_match(index, &to_line, &to_column) >= 0) line = to_line + 1;
    engine_.clear_view_match();
  });
  return line;
}

void MatchViewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!EngineCallingBack::ViewerMayCall()) {
    // Drawn anew (a resize) inside one of the viewer's own engine calls,
    // which the engine is still in: the background, and the picture once
    // the call has returned.
    painter.fillRect(viewport()->rect(), SysColor(kSysWindow));
    QTimer::singleShot(0, viewport(), [rows = viewport()] { rows->update(); });
    return;
  }
  int32_t answer = -1;
  surface_.SetPainter(&painter);
  Quietly([&] { answer = engine_.paint_view(first_line_, first_column_, show_lines_, font_fixed_); });
  const QStringList lines_before = surface_.paintedLines();
  surface_.SetPainter(nullptr);
  if (surface_.paintedLines() != lines_before) AnnounceMatchViewText(this);
  if (answer < 0) {
    // Nothing attached: the background, never what lay there before.
    painter.fillRect(viewport()->rect(), SysColor(kSysWindow));
    return;
  }
  ++frames_;
}

void MatchViewWidget::scrollContentsBy(int, int) {
  // The bars follow the engine's paint, never the other way round.
}

bool MatchViewWidget::ScrollStep(Qt::Orientation bar, int code) {
  const bool vertical = bar == Qt::Vertical;
  int& place = vertical ? first_line_ : first_column_;
  int32_t value = place;
  bool changed = false;
  Quietly([&] {
    engine_.get_view_scroll_pos(vertical ? &value : nullptr, vertical ? nullptr : &value);
    const int page = (vertical ? verticalScrollBar() : horizontalScrollBar())->pageStep();
    switch (code) {
      case kLineUp: value = std::max(0, value - 1); break;
      case kLineDown: value = value + 1; break;
      case kPageUp: value = std::max(0, value - page); break;
      case kPageDown: value = value + page; break;
      case kThumbTrack:
        engine_.get_view_track_pos(vertical ? &value : nullptr, vertical ? nullptr : &value);
        break;
      default: return;  // thumb released, top, bottom, end: nothing changes
    }
    place = value;
    changed = true;
  });
  if (!changed) return false;
  viewport()->update();
  setFocus(Qt::OtherFocusReason);
  return true;
}

void MatchViewWidget::BarAction(Qt::Orientation bar, int action) {
  QScrollBar* scroll_bar = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  if (ScrollStep(bar, ScrollCodeOf(action))) {
    // The bar shows where the view will paint from; the paint then sets it.
    scroll_bar->setSliderPosition(bar == Qt::Vertical ? first_line_ : first_column_);
  } else {
    // The bar's own move (to the top, the bottom) is not the view's.
    scroll_bar->setSliderPosition(scroll_bar->value());
  }
}

void MatchViewWidget::WheelStep(int delta) {
  int32_t value = first_line_;
  Quietly([&] { engine_.get_view_scroll_pos(&value, nullptr); });
  const int lines = (delta / kWheelNotch) * kLinesPerNotch;
  first_line_ = std::max(0, value - lines);
  viewport()->update();
}

void MatchViewWidget::wheelEvent(QWheelEvent* event) {
  WheelStep(event->angleDelta().y());
  event->accept();
}

void MatchViewWidget::keyPressEvent(QKeyEvent* event) {
  // The keys a Linux user scrolls a view with, as steps of its scroll bars.
  struct KeyStep {
    int key;
    Qt::Orientation bar;
    int code;
  };
  static constexpr KeyStep kSteps[] = {
      {Qt::Key_Up, Qt::Vertical, kLineUp},         {Qt::Key_Down, Qt::Vertical, kLineDown},
      {Qt::Key_PageUp, Qt::Vertical, kPageUp},     {Qt::Key_PageDown, Qt::Vertical, kPageDown},
      {Qt::Key_Left, Qt::Horizontal, kLineUp},     {Qt::Key_Right, Qt::Horizontal, kLineDown},
  };
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    for (const KeyStep& step : kSteps) {
      if (event->key() != step.key) continue;
      ScrollStep(step.bar, step.code);
      event->accept();
      return;
    }
  }
  event->ignore();
}

void MatchViewWidget::PointerEvent(QMouseEvent* event, bool is_move) {
  const QPoint global = event->globalPosition().toPoint();
  if (is_move) {
    if (has_last_move_ && global == last_move_) return;  // not a move
    has_last_move_ = true;
    last_move_ = global;
  }
  const QPoint client = viewport()->mapFromGlobal(global);
  const int buttons = ButtonBits(event->buttons());
  if (is_move) {
    emit MouseMove(buttons, client.x(), client.y());
  } else {
    emit MouseDown(buttons, client.x(), client.y());
  }
  setFocus(Qt::MouseFocusReason);
}

void MatchViewWidget::mouseMoveEvent(QMouseEvent* event) { PointerEvent(event, true); }
void MatchViewWidget::mousePressEvent(QMouseEvent* event) { PointerEvent(event, false); }
// A second press in quick succession is a press like the first.
void MatchViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { PointerEvent(event, false); }

}  // namespace tenvik::program
