#pragma once
// The program-wide values that several windows share: the history of the
// texts searched by the find window and the find-string dialog, and the
// external editor command in force, and the column flags of the file lists.
#include <QString>
#include <QStringList>

#include "services/engine/engine.h"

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

// Which file-list columns are shown (and so which file information the
// engine fetches): one byte per column type, 1 = shown. The main window's
// load step fills it from the setting "Columns"; the display preferences
// change it.
ColumnFlags& ProgramColumnFlags();

}  // namespace tenvik::program
