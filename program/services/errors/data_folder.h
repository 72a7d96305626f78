#pragma once
// The per-user data folder (QStandardPaths::AppLocalDataLocation), where the
// error log, the undo folder and the undo list live. Created with mode 0700.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

// The folder, without a trailing "/"; created (0700) when missing. Empty when
// it cannot be made.
QString DataFolder();
// The shared error log of the program and the engine, as bytes for the engine.
QByteArray ErrorLogPath();
// The undo list file "undo_list.txt" in the undo folder ("undo" in the data
// folder), as bytes for the engine; empty without a data folder.
QByteArray UndoListPath();

}  // namespace tenvik::program
