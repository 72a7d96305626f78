#pragma once
// The folders the main window's file dialogs open in: each is a setting
// ("WorkDir", "InpDir", "OutDir") that holds the folder of the last file
// chosen, ending in "/". The dialog gets it without that last "/" (the
// root stays "/"); the home folder stands in while it is not set.
#include <QString>

namespace tenvik::program {

QString DialogStartFolder(const QString& setting);
// Stores the folder of a chosen file, as the dialog gave it.
void RememberDialogFolder(const QString& setting, const QString& folder);

}  // namespace tenvik::program
