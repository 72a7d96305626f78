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

void SplitterBar::move_splitter() {
  RunTrappedOn(m_error, kModule, "move_splitter", [&] {
    if (!dragging_ || container_ == nullptr || container_->Ctrl == nullptr) return;
    const QPoint held = HeldWithinMargins(PointerInContainer());
    if (ghost_ != nullptr && ghost_->Ctrl != nullptr) {
      QWidget* ghost = ghost_->Ctrl;
      const int dx = m_do_x ? held.x() - m_last_x : 0;
      const int dy = m_do_y ? held.y() - m_last_y : 0;
      if (m_do_x) {
        ghost->move(ghost->x() + dx, ghost->y());
        ghost_->m_left = ghost->x();
      }
      if (m_do_y) {
        ghost->move(ghost->x(), ghost->y() + dy);
        ghost_->m_top = ghost->y();
      }
    }
    m_last_x = held.x();
    m_last_y = held.y();
  });
}

void SplitterBar::Resize() {
  RunTrappedOn(m_error, kModule, "Resize", [&] {
    if (!dragging_) return;
    const int dh = m_do_x ? m_last_x - m_start_x : 0;
    const int dv = m_do_y ? m_last_y - m_start_y : 0;
    resize_by_delta(dv, dh);
    m_start_x = m_last_x;
    m_start_y = m_last_y;
    QCoreApplication::processEvents();
  });
}

void SplitterBar::resize_by_delta(int p_delta_v, int p_delta_h) {
  RunTrappedOn(m_error, kModule, "resize_by_delta", [&] {
    const int dh = p_delta_h;
    const int dv = p_delta_v;
    if (bar_ != nullptr) {
      if (m_do_x) bar_->Resize_actual(dh, 0, -dh, 0);
      if (m_do_y) bar_->Resize_actual(0, dv, 0, -dv);
      bar_->resize_controls();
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
    if (container_ == nullptr || container_->Ctrl == nullptr || ghost_ == nullptr ||
        ghost_->Ctrl == nullptr) {
      return;
    }
    m_start_x = ghost_->m_left;
    m_start_y = ghost_->m_top;
    const QPoint held = HeldWithinMargins(QPoint(ghost_->m_left, ghost_->m_top));
    if (m_do_x) ghost_->m_left = held.x();
    if (m_do_y) ghost_->m_top = held.y();
    m_last_x = held.x();
    m_last_y = held.y();
    // The owner's following Resize moves the bar and panels by the correction.
    dragging_ = true;
  });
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
