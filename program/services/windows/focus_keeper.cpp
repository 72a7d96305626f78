#include "services/windows/focus_keeper.h"

namespace tenvik::program {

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
  for (QWidget* candidate = focus;;) {
    if (candidate->window() == window_ && candidate->isEnabled() && candidate->isVisibleTo(window_) &&
        (candidate == focus || (candidate->focusPolicy() & Qt::TabFocus) != 0)) {
      candidate->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
    candidate = candidate->nextInFocusChain();
    if (candidate == nullptr || candidate == focus) return;
  }
}

}  // namespace tenvik::program
