#pragma once
// When a window closes, the focus goes back to its owner. A desktop's
// window manager usually does this, but without one (or with one that does
// not) no window has the focus and the keyboard reaches nothing until the
// user clicks.
class QWidget;

namespace tenvik::program {

// Gives `owner` the focus once the closing in hand is over (a modal loop
// lets its owner be activated only then), unless another window took it.
void ReturnFocusTo(QWidget* owner);

}  // namespace tenvik::program
