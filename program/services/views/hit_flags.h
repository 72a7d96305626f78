#pragma once
// The numbers list events carry: the mouse buttons held (or-ed) and where a
// point lies relative to a list's cells (hit flags).
#include <QtCore/qnamespace.h>

namespace tenvik::program {

enum MouseButtonBit : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

// The buttons held, as the bits the events carry.
inline int ButtonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kButtonLeft;
  if (buttons & Qt::RightButton) bits |= kButtonRight;
  if (buttons & Qt::MiddleButton) bits |= kButtonMiddle;
  return bits;
}

enum HitFlag : int {
  kHitNowhere = 1,     // in the list, on no cell
  kHitOnIcon = 2,      // on the image of a cell
  kHitOnLabel = 4,     // on the rest of a cell
  kHitAbove = 8,       // above the rows
  kHitBelow = 16,      // below the list
  kHitToRight = 32,    // right of the list
  kHitToLeft = 64,     // left of the list
};

}  // namespace tenvik::program
