#include "services/windows/focus_keeper.h"

#include <QGroupBox>

namespace tenvik::program {

namespace {

// The frame a control stands in (the panel the user works in); the window
// for a control in none.
QWidget* FrameOf(QWidget* control, QWidget* window) {
  for (QWidget* up = control->parentWidget(); up != nullptr && up != window;
       up = up->parentWidget()) {
    if (qobject_cast<QGroupBox*>(up) != nullptr) return up;
  }
  return window;
}

}  // namespace

void FocusKeeper::Take() {
  QWidget* focus = window_->focusWidget();
  if (focus == nullptr || focus == window_) return;
  focus_ = focus;
  focus_->clearFocus();
}

void FocusKeeper::GiveBack() {
  QWidget* focus = focus_;
  focus_ = nullptr;
  if (focus == nullptr || focus->window() != window_) return;
  if (QWidget* now = window_->focusWidget(); now != nullptr && now != window_) return;
  if (TakesFocus(focus, focus)) {
    focus->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  // The control Tab reaches next in the same frame (round to its first
  // control: an emptied list, its buttons all disabled, takes it), else
  // in the frame around it, up to the whole window.
  for (QWidget* frame = FrameOf(focus, window_);; frame = FrameOf(frame, window_)) {
    for (QWidget* candidate = focus->nextInFocusChain(); candidate != nullptr && candidate != focus;
         candidate = candidate->nextInFocusChain()) {
      if (frame->isAncestorOf(candidate) && TakesFocus(candidate, focus)) {
        candidate->setFocus(Qt::ActiveWindowFocusReason);
        return;
      }
    }
    if (frame == window_) return;
  }
}

bool FocusKeeper::TakesFocus(QWidget* candidate, QWidget* kept) const {
  return candidate->window() == window_ && candidate->isEnabled() &&
         candidate->isVisibleTo(window_) &&
         (candidate == kept || (candidate->focusPolicy() & Qt::TabFocus) != 0);
}

}  // namespace tenvik::program
