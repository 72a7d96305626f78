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
// So a focus is told only on the control that holds it, a table's as its
// current cell, and not again where the reader was told it last unless a
// window was activated or left since. The windows of popups (menus, a combo
// box's list) tell their items' focus their own way and pass as they are.
class QWidget;

namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void TellReadersTheFocusOnce();

// Tells a reader the focus again on `control`, which has it and keeps it,
// as on a new object: a reader tells a focus only where it moves, and what
// the control reads as changed (the match viewer's arrows tell the match
// under review).
void TellTheFocusAgain(QWidget* control);

}  // namespace tenvik::program
