#pragma once
// Where a path lies: on a local disk or memory file system, whose status
// queries this system answers itself, or on one that may keep a status
// query waiting for ever (FUSE, network and unknown file systems, whose
// daemon or server may hang; tenvik130/local_file_systems.h holds the one
// list of local types). Decided from the mount table, which asks nothing of
// the file systems; a link on the way is read only where it lies on a
// local one, and a path through a link is placed where the link leads.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

struct PathPlace {
  bool local = true;
  // The mount table's type of the file system the path ends on, or of the
  // first one on its way that may not answer.
  QByteArray type;
  // The path itself is where that file system is mounted: a folder.
  bool mount_point = false;
};

class MountTable;

// `path` is absolute. Without a mount table to read (no /proc), every
// path is taken as local, as the system would answer for it.
PathPlace PlaceOf(const QString& path);
// The same by `table`, read once for many paths.
PathPlace PlaceOf(const QString& path, const MountTable& table);

}  // namespace tenvik::program
