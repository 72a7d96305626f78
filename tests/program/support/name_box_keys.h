#pragma once
// Keys for the program's file dialog, as a user gives them.
#include <Qt>

class QElapsedTimer;
class QString;
class QWidget;

namespace tenvik::testing {

// Typed as a user types: key by key into the name box of the dialog in
// front, which has the keyboard, after what the box held is cleared. Qt's
// dialog selects what is typed in its list and lets go of it as the typing
// goes on only while the box has the keyboard, which the names the
// completer offers take from it offscreen: they are put away before each
// key.
void TypeIntoNameBox(QWidget* dialog, const QString& keys);

// `key`, pressed in the dialog once the answerer's step is over (a key
// that opens a message must not hold up the answers to it): to the
// dialog's widget that has the keyboard, else the dialog. The names the
// completer offers are put away first, as a user who has typed the whole
// name does: Return would take the one offered. `pressed_at`, where given,
// starts as the key goes.
void PressInDialog(QWidget* dialog, Qt::Key key, QElapsedTimer* pressed_at = nullptr);

}  // namespace tenvik::testing
