#include "services/layout/splitter_bar.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "services/errors/class_trap.h"
#include "services/layout/control_node.h"
#include "services/layout/resizer.h"
#include "services/windows/pointer_position.h"
#include "services/windows/twips.h"

namespace tenvik::program {

namespace {
constexpr const char* kModule = "clsSplitter";
}  // namespace

SplitterBar::SplitterBar(QObject* parent) : QObject(parent) {}

ControlNode* SplitterBar::Find(QWidget* control) const {
  return m_resizer != nullptr ? m_resizer->get_object(control) : nullptr;
}

bool SplitterBar::set_splitter(QWidget* ghost) {
  return TrappedOn(m_error, kModule, "set_splitter", false, [&] {
    ghost_ = Find(ghost);
    if (ghost_ == nullptr) return false;
    ghost_->Ctrl->hide();
    return true;
  });
}

bool SplitterBar::set_anchor(QWidget* bar) {
  bar_ = Find(bar);
  return bar_ != nullptr;
}

bool SplitterBar::set_container(QWidget* container) {
  container_ = Find(container);
  return container_ != nullptr;
}

bool SplitterBar::AddSide(std::vector<ControlNode*>& side, QWidget* panel) {
  ControlNode* node = Find(panel);
  if (node == nullptr) return false;
  side.push_back(node);
  return true;
}

bool SplitterBar::Add_left(QWidget* panel) { return AddSide(left_, panel); }
bool SplitterBar::Add_Right(QWidget* panel) { return AddSide(right_, panel); }
bool SplitterBar::Add_Top(QWidget* panel) { return AddSide(top_, panel); }
bool SplitterBar::Add_Bottom(QWidget* panel) { return AddSide(bottom_, panel); }

QPoint SplitterBar::PointerInContainer() const {
  return container_->Ctrl->mapFromGlobal(PointerPosition());
}

QPoint SplitterBar::HeldWithinMargins(QPoint position) const {
  const QScreen* screen = ScreenOf(container_->Ctrl);
  auto pixels = [&](double twips) { return TwipsToPixels(twips, screen); };
  const int top = pixels(m_limit_t);
  const int bottom = container_->m_height - pixels(m_limit_b);
  const int left = pixels(m_limit_l);
  const int right = container_->m_width - pixels(m_limit_r);
  int x = position.x();
  int y = position.y();
  if (y <= top) y = top;
  if (y > bottom) y = bottom;
  if (x <= left) x = left;
  if (x > right) x = right;
  return {x, y};
}

bool SplitterBar::set_start() {
  return TrappedOn(m_error, kModule, "set_start", false, [&] {
    if (container_ == nullptr || ghost_ == nullptr || bar_ == nullptr ||
        container_->Ctrl == nullptr || ghost_->Ctrl == nullptr || bar_->Ctrl == nullptr) {
      return false;
    }
    dragging_ = true;
    QWidget* ghost = ghost_->Ctrl;
    bar_->Ctrl->hide();
    if (m_do_x) ghost->move(bar_->Ctrl->x(), ghost->y());
    if (m_do_y) ghost->move(ghost->x(), bar_->Ctrl->y());
    ghost->show();
    ghost->raise();
    const QPoint pointer = PointerInContainer();
    m_start_x = m_last_x = pointer.x();
    m_start_y = m_last_y = pointer.y();
    return true;
  });
}

QPoint SplitterBar::BarPlace() const { return {bar_->m_left, bar_->m_top}; }

void SplitterBar::move_splitter() {
  RunTrappedOn(m_error, kModule, "move_splitter", [&] {
    if (!dragging_ || container_ == nullptr || container_->Ctrl == nullptr) return;
    // The pointer may go anywhere; the bar it carries is held (DraggedTo).
    const QPoint pointer = PointerInContainer();
    m_last_x = pointer.x();
    m_last_y = pointer.y();
    if (ghost_ != nullptr && ghost_->Ctrl != nullptr && bar_ != nullptr) {
      // The ghost shows where the release will put the bar.
      const QPoint to = DraggedTo();
      QWidget* ghost = ghost_->Ctrl;
      ghost->move(m_do_x ? to.x() : ghost->x(), m_do_y ? to.y() : ghost->y());
    }
  });
}

QPoint SplitterBar::DraggedTo() const {
  // Held by the bar's own place, not the pointer's: however the grip was
  // taken, the bar never ends outside its margins.
  const QPoint from = BarPlace();
  return HeldWithinMargins(from + QPoint(m_last_x - m_start_x, m_last_y - m_start_y));
}

void SplitterBar::Resize() {
  RunTrappedOn(m_error, kModule, "Resize", [&] {
    if (!dragging_ || bar_ == nullptr) return;
    const QPoint move = DraggedTo() - BarPlace();
    const int dh = m_do_x ? move.x() : 0;
    const int dv = m_do_y ? move.y() : 0;
    resize_by_delta(dv, dh);
    if (correcting_) {
      held_ += QPoint(dh, dv);
    } else if (dh != 0 || dv != 0) {
      held_ = QPoint();  // where the user put the bar is its place now
    }
    correcting_ = false;
    m_start_x = m_last_x;
    m_start_y = m_last_y;
    QCoreApplication::processEvents();
  });
}

void SplitterBar::resize_by_delta(int p_delta_v, int p_delta_h) {
  RunTrappedOn(m_error, kModule, "resize_by_delta", [&] {
    const int dh = p_delta_h;
    const int dv = p_delta_v;
    // The ghost keeps in line with the bar, ready for the next drag.
    for (ControlNode* bar : {bar_, ghost_}) {
      if (bar == nullptr) continue;
      if (m_do_x) bar->Resize_actual(dh, 0, -dh, 0);
      if (m_do_y) bar->Resize_actual(0, dv, 0, -dv);
      bar->resize_controls();
    }
    for (ControlNode* panel : left_) {
      panel->Resize_actual(-dh, 0, dh, 0);
      panel->resize_controls();
    }
    for (ControlNode* panel : right_) {
      panel->Resize_actual(dh, 0, -dh, 0);
      panel->resize_controls();
    }
    for (ControlNode* panel : bottom_) {
      panel->Resize_actual(0, dv, 0, -dv);
      panel->resize_controls();
    }
    for (ControlNode* panel : top_) {
      panel->Resize_actual(0, -dv, 0, dv);
      panel->resize_controls();
    }
  });
}

bool SplitterBar::set_stop() {
  return TrappedOn(m_error, kModule, "set_stop", false, [&] {
    dragging_ = false;
    correcting_ = false;
    if (ghost_ == nullptr || bar_ == nullptr || ghost_->Ctrl == nullptr || bar_->Ctrl == nullptr) {
      return false;
    }
    if (QWidget::mouseGrabber() == ghost_->Ctrl) ghost_->Ctrl->releaseMouse();
    bar_->Ctrl->show();
    ghost_->Ctrl->hide();
    return true;
  });
}

void SplitterBar::adjust_splitter() {
  RunTrappedOn(m_error, kModule, "adjust_splitter", [&] {
    if (container_ == nullptr || container_->Ctrl == nullptr || bar_ == nullptr) return;
    // Where the bar would stand without the pull of earlier resizes, held
    // within the margins at this size: a bar pulled back by a small window
    // goes back to where the user put it as the window grows again.
    const QPoint at = BarPlace();
    const QPoint to = HeldWithinMargins(at - held_);
    m_start_x = at.x();
    m_start_y = at.y();
    m_last_x = to.x();
    m_last_y = to.y();
    // The owner's following Resize moves the bar and panels by the correction.
    correcting_ = true;
    dragging_ = true;
  });
}

void SplitterBar::SettleWithinMargins() {
  adjust_splitter();
  correcting_ = false;  // a move of the bar's own, kept as the user's
  Resize();
  set_stop();
}

void SplitterBar::AttachMouse() {
  if (bar_ != nullptr && bar_->Ctrl != nullptr) {
    bar_->Ctrl->installEventFilter(this);
    // The usual split pointer, unless the window chose one of its own.
    if (!bar_->Ctrl->testAttribute(Qt::WA_SetCursor)) {
      bar_->Ctrl->setCursor(m_do_x ? Qt::SplitHCursor : Qt::SplitVCursor);
    }
  }
  if (ghost_ != nullptr && ghost_->Ctrl != nullptr) ghost_->Ctrl->installEventFilter(this);
}

bool SplitterBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  PointerEventScope pointer(mouse->globalPosition().toPoint());
  const bool on_bar = bar_ != nullptr && watched == bar_->Ctrl;
  if (type == QEvent::MouseButtonPress) {
    if (!on_bar || mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton) {
      return false;
    }
    // The hidden bar can no longer take the moves: the ghost takes them.
    if (set_start()) ghost_->Ctrl->grabMouse();
    return true;
  }
  if (!dragging_) return false;
  if (type == QEvent::MouseMove) {
    if (mouse->buttons() == Qt::LeftButton) move_splitter();
    return true;
  }
  if (mouse->button() != Qt::LeftButton) return true;
  Resize();
  set_stop();
  return true;
}

}  // namespace tenvik::program
