#pragma once
// Which widget of the program a platform window is. The desktop and Qt's
// platform layer speak of QWindow handles; the program's windows are
// top-level widgets, and a popup (a menu, a combo box's list) or a tool tip
// is a window of its own too, though no window of the program in the
// user's sense.
#include <QtGui/qwindowdefs.h>

class QWidget;
class QWindow;

namespace tenvik::program {

// The top-level widget whose platform window is `window`; null for none
// (another program's window, or no window at all).
QWidget* WidgetOfWindow(const QWindow* window);

// The same by the platform's own id of the window (an X11 window that the
// desktop's events name), shown or not; null for none.
QWidget* WidgetOfWindowId(WId id);

// A window of the program in the user's sense: a top-level widget that is
// not a popup or a tool tip.
bool IsProgramWindow(const QWidget* widget);

// The shown window of the program whose platform window is `window`; null
// for none, a hidden one, a popup's or a tool tip's.
QWidget* ShownProgramWindow(const QWindow* window);

// The program's window `window` was shown over (its transient parent);
// null for none.
QWidget* OwnerWindowOf(const QWidget* window);

}  // namespace tenvik::program
