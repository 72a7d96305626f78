#pragma once
// The names typed into the file dialog's name box, read as the dialog reads
// them, without asking any file system: one name, or several each in
// double quotes ("a.txt" "b.txt", the last quote not yet typed too); a
// relative name lies in the folder shown, "~" stands for the home folder.
#include <QString>
#include <QStringList>

namespace tenvik::program {

// The absolute path of each name, spelled as typed (a ".." is kept: the
// system would pass through what comes before it).
QStringList TypedPaths(const QString& text, const QString& folder);

// Names a folder by its spelling alone: it ends in "/", "/." or "/..".
bool SpelledAsFolder(const QString& path);

// `path` with `extension` (without its dot) added where its name has none.
QString WithDefaultExtension(const QString& path, const QString& extension);

}  // namespace tenvik::program
