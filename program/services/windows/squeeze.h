#pragma once
// A window made smaller to find room on a crowded screen: where the screen
// has no free place left for a window at its size (a small screen, tool
// windows left open), it may be squeezed down to a least size at which its
// controls stay whole and usable (lists show fewer rows, the character
// table scrolls further). A window with a least size of its own says how
// far and how (a proportional resizer's window, the character table); any
// other window goes as far as its layout lets it, a fixed-size one not at
// all.
#include <QSize>
#include <functional>

class QWidget;

namespace tenvik::program {

// `window` may be squeezed to a client size of `least()` (no less, nor
// larger than it is) by `squeeze`, which gives it the client size asked.
void AllowSqueeze(QWidget* window, std::function<QSize()> least,
                  std::function<void(QSize)> squeeze);

// The least client size `window` may be squeezed to: its size when it may
// not be.
QSize LeastSqueezedSize(const QWidget* window);

// Gives `window` the client size `size`, bounded by its least squeezed
// size and its size now.
void Squeeze(QWidget* window, QSize size);

}  // namespace tenvik::program
