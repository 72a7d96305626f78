#pragma once
// Whether this process may write a file, or make files in a folder, asked
// before the program counts on it (the settings file, the data folder).
// The system answers; tests put their own answer in place, because root,
// who runs them on CI, may write anywhere.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tenvik::program {

// The system's reason why `path` (a file, or a folder to make files in)
// cannot be written, such as "Permission denied"; empty when it can, and
// for a path that does not exist (whether it can be made is its folder's
// question).
QString WriteRefusal(const QByteArray& path);

// The system's reason why no file can be made in `folder` for want of
// room on its file system ("No space left on device"): no block, or no
// file entry, is left for this process; empty while there is room.
QString RoomRefusal(const QByteArray& folder);

// Why `folder` cannot be moved away (renamed within the folder that holds
// it), as a message says it after "it cannot be moved away: ": "it is a
// mount point", "the file system that holds it is read-only", "it is
// immutable", "the folder that holds it is immutable", or the system's
// reason the folder that holds it cannot be changed; empty where it can be
// moved, or where nothing stands at `folder`. Moves nothing.
QString MoveAwayRefusal(const QByteArray& folder);

// Answers in place of the system's, for the paths it has an answer for; an
// empty function brings the system's answer back for every path.
using WriteRefusalCheck = std::function<std::optional<QString>(const QByteArray& path)>;
void SetWriteRefusalCheck(WriteRefusalCheck check);

}  // namespace tenvik::program
