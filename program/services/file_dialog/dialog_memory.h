#pragma once
// What Qt's file dialog remembers between its uses, in Qt's own settings
// ("QtProject", group "FileDialog"): its last folder, which a new dialog
// enters as it is made, the folders of its look-in box and the places of
// its side bar. A new dialog asks the status of each on the window's
// thread, so before one is made its last folder becomes the one it is to
// show, and folders on file systems that may not answer are forgotten.
#include <QString>

namespace tenvik::program {

void PrepareDialogMemory(const QString& start_folder);

}  // namespace tenvik::program
