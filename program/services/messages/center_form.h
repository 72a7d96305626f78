#pragma once
// Places a window over its owner or on the screen: centred, at an edge, or
// beside the owner. Positions are int pixels of the window's frame; the
// system's offsets (330, 400 and 390 twips) are converted at the screen's
// DPI. Placement works on X11 and offscreen (Wayland lets no client place
// its windows).
#include <QWidget>

namespace tenvik::program {

struct Placement {
  bool top = false;     // 330 twips below the owner's (screen's) top
  bool left = false;    // 400 twips right of the owner's (screen's) left
  bool bottom = false;  // 390 twips above the owner's (screen's) bottom
  bool right = false;   // 400 twips left of the owner's (screen's) right
  // With an owner and the matching edge flag: beside the owner, kept on the screen.
  bool outsideTop = false;
  bool outsideLeft = false;
  bool outsideBottom = false;
  bool outsideRight = false;
};

// Nothing happens for a null or minimised form; an owner that is minimised
// counts as none for the centring.
void CenterForm(QWidget* form, QWidget* owner, const Placement& placement = {});

}  // namespace tenvik::program
