#pragma once
// Where a path lies: on a file system that answers a status query the way a
// disk does (services/files/file_system_kinds.h), or on one that may keep
// it waiting for ever (a FUSE daemon or a network server that hangs).
// Decided from the mount table, which asks nothing of the file systems; a
// link on the way is read only where it lies on one that answers like a
// disk, and a path through a link is placed where the link leads.
#include <QByteArray>
#include <QString>
#include <functional>

#include "services/files/mount_table.h"

namespace tenvik::program {

struct PathPlace {
  // Every part of the path lies on file systems that answer like a disk.
  bool local = true;
  // The file system the path ends on, or the first one on its way that may
  // not answer (its type, where it is mounted, the system's number of it).
  QByteArray type;
  QByteArray mount;
  int mount_id = -1;
  // The path itself is where that file system is mounted: a folder.
  bool mount_point = false;
};

// `path` is absolute. Without a mount table to read (no /proc), every
// path is taken as local, as the system would answer for it.
PathPlace PlaceOf(const QString& path);
// The same by `table`, read once for many paths.
PathPlace PlaceOf(const QString& path, const MountTable& table);

// Follows `path` (absolute) part by part as the system does, links
// included, asking the status of each part (lstat) only where `may_ask`
// allows it for the file system that part lies on, and stopping at the first
// one it does not allow. Answers where the walk ended; `local` is false
// where it stopped there. PlaceOf is the walk that asks only file systems
// that answer like a disk; one that asks them all proves they answer.
PathPlace WalkPath(const QByteArray& path, const MountTable& table,
                   const std::function<bool(const Mount&)>& may_ask);

}  // namespace tenvik::program
