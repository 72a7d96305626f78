#pragma once
// A window renamed while a screen reader may know it (the match viewer,
// hidden between two files, taking the next file's name): Qt tells no change
// of a window's title or of a frame's caption (which also names the
// controls in the frame), and a reader that keeps names would announce the
// old ones.
#include <functional>

class QWidget;

namespace tenvik::program {

// Runs `rename`, then tells a reader each accessible name in `window` (the
// window's own and its controls') that it changed. A window renamed while
// hidden also takes a new identity, with its controls: a reader tells a
// window's activation only where it is another window than the one it
// holds active, and the desktop may never have told it that the window
// stopped being active.
void RenameTold(QWidget* window, const std::function<void()>& rename);

}  // namespace tenvik::program
