#pragma once
// What a keyboard-only user and a screen reader would meet wrong in a
// window, asked the way they ask: through Tab and through Qt's accessible
// interface (QAccessible, which the desktop's reader reads over AT-SPI).
//
// - the window is not presented as a window or a dialog, or has no name;
// - a control that Tab can reach has no accessible name, a name of marks
//   alone ("...", ">>": read as punctuation), or the name of
//   another such control in the same frame (a reader names the frame as
//   the focus enters it: "Files to scan, Deselect All");
// - Tab, pressed round from the control that has the focus, misses an
//   enabled control that takes the focus (of a group of radio buttons,
//   the one ticked: the arrow keys move within the group), or goes back
//   up the window against the reading order (top to bottom, left to
//   right, panel by panel), or Shift+Tab does not go back the same way.
//
// Each problem is one readable line. The walk moves the focus; the window
// must be the active one (offscreen, a shown window is).
#include <QStringList>

class QWidget;

namespace tenvik::testing {

QStringList AccessProblems(QWidget* window);
// The same, but Tab may follow the window's own designed order (a window
// whose first control is its Cancel button, say): it must still reach
// every control.
QStringList AccessProblemsInDesignedOrder(QWidget* window);

// The controls Tab should reach in `window` now: enabled, shown, taking the
// focus by Tab, not standing in for another (a focus proxy).
QList<QWidget*> TabStops(QWidget* window);

// The name a screen reader reads for `widget`.
QString AccessibleName(QWidget* widget);

}  // namespace tenvik::testing
