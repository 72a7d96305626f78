#pragma once
// The clipboard: a list of files (as file managers paste them) or a text.
#include <QByteArray>
#include <QList>
#include <QString>

namespace tenvik::program {

// The files as URLs (text/uri-list), as a "copy" for file managers
// (x-special/gnome-copied-files) and as their paths, one per line.
bool CopyFilesToClipboard(const QList<QByteArray>& paths);
bool CopyTextToClipboard(const QString& text);

}  // namespace tenvik::program
