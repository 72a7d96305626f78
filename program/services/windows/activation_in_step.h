#pragma once
// The window the desktop holds active is the program's active window too.
// Qt drops a window's activation that the desktop tells while a popup is
// open (a menu, the list of a file name box), taking it for a late one;
// the desktop, which holds that window active by then, tells it no more,
// and neither a click nor a request to activate it changes anything
// there. No window of the program would be active and no control would
// get the keyboard (or tell a screen reader where it is) until another
// window of the program opened and closed. So once the last popup has
// closed, the window the desktop made active is made the active one.
//
// Qt also lets go of a window's activation as it hides; shown again at
// once (the match viewer between two files), the desktop, for which it
// never stopped being active, tells no new activation: no window would be
// active, and a reader would hear nothing of its showing again. So is a
// window shown while the desktop holds it active.
//
// And a window the desktop hands a key to has the keyboard, whatever it
// told before: an activation dropped as above or relayed to a modal window
// that was closing, a focus "lost to no window" told after it (X11 tells
// the loss 400 ms late, and nothing where the focus falls back to the
// window under the pointer). Qt, holding no window active, would move the
// focus for Tab without telling it anyone, and no key would seem to do
// anything until a click. So a key that reaches a shown window Qt does not
// hold active makes it the active window before it is taken.
namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void KeepActivationInStep();

}  // namespace tenvik::program
