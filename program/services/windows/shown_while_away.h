#pragma once
// A window the program shows while the user works in another program (the
// results at the end of a long run, its progress window, a message) does
// not take the keyboard from that program: it is shown without being
// activated and asks for the user's attention (the desktop marks it
// urgent); it takes the keyboard when the user comes back to it.
//
// Qt asks the desktop to activate a modal window as it maps it, whatever
// the window asked: the window refuses the keyboard for as long as that
// request may take to reach the desktop, then takes it again, so the
// user's click or window switch gives it the keyboard as usual.
//
// The user counts as away once the desktop holds another program's window
// active, or once no window of the program has held the keyboard for a
// moment while the program's windows stay on the screen:
// its own windows hand the keyboard over among themselves faster than
// that, at start none has held it yet, and a window shown over none of
// the program's is the program's first again. The moment counts from when
// the keyboard left, not from when the program heard it: on X11 the
// desktop stamps its change of the active window, so a loss heard late
// (the window's thread held by a read from a share that stalls) counts
// from when it happened.
namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void ShowWindowsQuietlyWhileAway();

}  // namespace tenvik::program
