#pragma once
// Which file systems answer a status query the way a disk does, told by the
// mount table's type alone: the window's thread may ask them itself. They
// are the engine's local ones (tenvik130/local_file_systems.h, where a lease
// holds every writer), and those whose files this machine reads itself from
// a disk or from local folders, though a lease on them holds no one off: an
// overlay (a container's or a live session's root) whose layers all answer
// so (one over a FUSE or network mount waits as that mount does; layers
// outside this process's view of the mounts are taken as the overlay's
// own, as a container's root's are), a FUSE file system over
// a block device (ntfs-3g: "fuseblk" with a /dev source), the stacked and
// packed disk formats (ecryptfs, squashfs, iso9660, erofs, ...) and the
// kernel's own (proc, sysfs, ...). Any other one (a FUSE daemon, a network
// share, a kind this program does not know) may keep a query waiting as long
// as its daemon or server does: it is asked off the window's thread
// (services/files/answer_probe.h).
#include "services/files/mount_table.h"

namespace tenvik::program {

bool AnswersLikeADisk(const Mount& mount);

}  // namespace tenvik::program
