#pragma once
// What a screen reader is told of the focus: where it lands, once. Qt tells
// a focus also where none arrives, and twice where one does:
//
// - on the control that lets it go: clearing the focus, or disabling the
//   control that has it (a window shut for a command), tells a focus on
//   that very control;
// - on a list as well as its row: a table that takes the focus is told as
//   the table, which a reader reads without its row, and where taking the
//   focus makes a row current, as that row first;
// - on the control that had it, again: a control given the focus back
//   after a command is told anew, though for the user it never left and
//   the reader was told it last.
//
// - on a control the focus comes back to as a menu closes, before the
//   window the menu's command opens tells its own;
// - on the control a window's activation gives the focus back to, before
//   the command whose chooser just closed moves it on (an import, to the
//   list it filled);
// - in a window that closes as soon as it opened (the progress window a
//   run reopens for its last files), before the window that follows.
//
// So a focus is told only on the control that holds it, a table's as its
// current cell, and not again where the reader was told it last unless
// another window was activated or the window was left since (not for a
// window the desktop tells active after the program hid it). The focus a
// menu or a combo box's list gives back, or a window's activation, is told
// once that has settled (from a popup also where the reader was told it
// before the popup opened), and not where a window opened meanwhile. A
// menu tells its items' focus on the menu itself, which never holds the
// focus; a combo box's list is told as its current item.
class QWidget;

namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void TellReadersTheFocusOnce();

// Tells a reader the focus again on `control`, which has it and keeps it,
// as on a new object: a reader tells a focus only where it moves, and what
// the control reads as changed (the match viewer's arrows tell the match
// under review).
void TellTheFocusAgain(QWidget* control);

// The focus in `window` is told only once the window has been shown for
// `ms`, and not where it closed meanwhile (the progress window, which a
// run's end may close as soon as it opened).
void TellTheFocusOnceShownFor(QWidget* window, int ms);

}  // namespace tenvik::program
