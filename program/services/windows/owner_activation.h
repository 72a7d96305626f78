#pragma once
// When a window closes, its owner becomes the active window again. A
// desktop's window manager usually does this, but without one (or with one
// that does not) no window is active and the keyboard reaches nothing
// until the user clicks. Which control of the owner then takes the focus is
// the owner gate's concern (focus_keeper.h).
class QWidget;

namespace tenvik::program {

// Where the window closing over `owner` still shows and holds the keyboard,
// `owner` takes it at once (HandTheKeyboardToOwner). Then activates
// `owner`'s window once the closing in hand is over (a modal loop
// lets its owner be activated only then), and keeps it active while the
// closing settles: the desktop may tell the closing window's hide (the
// focus lost to no window) before or after the owner's activation, and
// either way the owner ends active (or the modal window over it, where one
// is up). Another window of the program taking the activation meanwhile
// ends it, and so does another program's: the user went there. An owner
// not shown yet (the main window as the splash closes at start) is watched
// from its show.
void ReactivateOwner(QWidget* owner);

// Before `closing` hides: where it holds the keyboard, the window it was
// shown over (its owner) takes the keyboard now. Closed first, it would
// leave the keyboard to the desktop, which hands it to the window that had
// it before: another program's, where the user went there while the
// window was on its way. A window that does not hold the keyboard leaves
// it where it is.
void HandTheKeyboardToOwner(QWidget* closing);

// Every time `window` hides, by whatever way it closes (its key, its
// button, the window manager's close, a decision that hides it), it hands
// the keyboard to its owner as above, just before the platform hides it.
// Every window of the program does (MakeProgramWindow).
void HandTheKeyboardOverAsItHides(QWidget* window);

}  // namespace tenvik::program
