#pragma once
// When a window closes, its owner becomes the active window again. A
// desktop's window manager usually does this, but without one (or with one
// that does not) no window is active and the keyboard reaches nothing
// until the user clicks. Which control of the owner then takes the focus is
// the owner gate's concern (focus_keeper.h).
class QWidget;

namespace tenvik::program {

// Activates `owner`'s window once the closing in hand is over (a modal loop
// lets its owner be activated only then), unless another window took it.
void ReactivateOwner(QWidget* owner);

}  // namespace tenvik::program
