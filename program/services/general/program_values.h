#pragma once
// The program-wide values that several windows share: the history of the
// texts searched by the find window and the find-string dialog, and the
// external editor command in force.
#include <QString>
#include <QStringList>

namespace tenvik::program {

// The searched texts in the order of their first search, each once
// (AddToStringList); never saved. The main window empties it when it
// unloads.
QStringList& FindStrings();

// The editor command the Edit commands run: the setting "Editor" ("xdg-open
// %F" by default) as read when first asked for or by LoadEditorCommand, and
// as the options window last set it.
QString& EditorCommand();
void LoadEditorCommand();

}  // namespace tenvik::program
