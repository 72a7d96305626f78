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
// What stands at `path` itself (a link is not followed), as a message
// names it: "a folder", "a link", "a pipe", "a socket", "a device" or "a
// file"; empty when nothing does.
QString KindAt(const QByteArray& path);

}  // namespace tenvik::program
