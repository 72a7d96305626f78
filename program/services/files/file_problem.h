#pragma once
// Why a file the user picked cannot be used: the system's own words
// ("No such file or directory", "Permission denied"), to follow a
// command's message on its second line.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

// Empty while the file exists; else the system's reason.
QString MissingFileReason(const QByteArray& path);
// Empty while the file can be opened and read; else the system's reason,
// or the limit it passes for a count of its words and lines.
QString UnreadableFileReason(const QByteArray& path);
// Why a list file cannot be read for an import, from what stands at `path`:
// the system's reason where nothing can be reached there, "It is a pipe,
// not a file." where something other than a file stands there (a link is
// followed), the system's reason where it cannot be opened or read, "The
// file is empty." where it is and `empty_refused`; empty where none of
// these holds. Opens nothing that could hold the window (a pipe).
QString ListFileReason(const QByteArray& path, bool empty_refused);
// What stands at `path` itself (a link is not followed), as a message
// names it: "a folder", "a link", "a pipe", "a socket", "a device" or "a
// file"; empty when nothing does.
QString KindAt(const QByteArray& path);

}  // namespace tenvik::program
