#pragma once
// "Edit" of every window: a file opened in the external editor (the
// "Editor" command). A failure shows the program's one message for it,
// "The file <name> could not be edited !" titled "Error editing file" with
// the error icon, and the reason on a second line where there is one: a
// name the editor cannot take, a file that is gone, a command that cannot
// be used, a program that cannot be found.
#include <QByteArray>
#include <QString>

class QWidget;

namespace tenvik::program {

// Opens `file` in the external editor; the message names `shown` and lies
// over `owner`. With `must_exist`, a file that is gone is refused with the
// system's reason. True when the editor started.
bool EditFile(QWidget* owner, const QByteArray& file, const QString& shown, bool must_exist);

}  // namespace tenvik::program
