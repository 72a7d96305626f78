#pragma once
// Which file systems answer a status query the way a disk does, told by the
// mount table's entry alone: the window's thread may ask them itself. The
// rule is the engine's (tenvik130/answering_file_systems.h), so that a run
// and the window leave alone the same file systems: the engine's local
// ones, an overlay whose layers all lie on such file systems, a FUSE file
// system over a block device (ntfs-3g), the stacked and packed disk
// formats and the kernel's own. Any other one (a FUSE daemon, a network
// share, a kind this program does not know) may keep a query waiting as
// long as its daemon or server does: it is asked off the window's thread
// (services/files/answer_probe.h).
#include "services/files/mount_table.h"

namespace tenvik::program {

bool AnswersLikeADisk(const Mount& mount);

}  // namespace tenvik::program
