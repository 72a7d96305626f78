#pragma once
// Where the keyboard is now, as the X server and the window manager say
// it, not as the program last heard it: Qt tells a window's loss of the
// keyboard some 400 ms late, and a window of the program may still count
// as active in it after the user went to another program.
#include <QtGui/qwindowdefs.h>

namespace tenvik::program {

// Another program's window holds the keyboard: the X server's input focus
// lies in another program's window (one the window manager manages), or
// in a window of the window manager's own while it names as its active
// window (the root window's _NET_ACTIVE_WINDOW) one that is none of the
// program's, or with no window manager in a window that is none of the
// program's. False where none holds it (the window that had it has just
// gone), where one of the program's does, and off X11.
bool KeyboardWithAnotherProgram();

// Asks the window manager to make `window` its active one, for the
// program's window `active_now`, which holds it now (_NET_ACTIVE_WINDOW,
// as an application asks). Where it keeps a list of the windows that had
// the keyboard, `window` comes first on it: hidden next, `active_now`
// leaves the keyboard to it, not to the window that had it before (another
// program's). Nothing where no window manager says it takes the request,
// or off X11.
void AskTheDesktopToActivate(WId window, WId active_now);

}  // namespace tenvik::program
