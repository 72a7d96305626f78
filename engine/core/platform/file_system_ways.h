#pragma once
// What a file system changes of a file by itself, which no other program
// did: the writers must not take it for another program's change.
#include <cstdint>
#include <string>

#include "platform/file_status.h"

namespace tenvik::platform {

// A FUSE file system built on libfuse's path-based interface (ntfs-3g,
// bindfs, sshfs and most others) cannot let a file that is still open lose
// its last name: a name of it renamed over, or removed, while a descriptor
// is open on it moves aside to a hidden name (".fuse_hidden" and two
// numbers) in the same folder, which the file system removes once the
// file's last descriptor closes. Such a file has one name more meanwhile,
// which no program made. How many names in `folder` are such hidden names
// of the file `id`; 0 where the folder cannot be listed.
uint32_t HiddenNamesOf(const std::string& folder, const FileIdentity& id);

// True where `fd`'s file lies on an overlay mount, which copies a file of
// its lower layer up to its upper one as the file is first opened for
// writing: the copy has the file's identity, times and content, but a
// change time of the moment it was made.
bool CopiedUpAtItsFirstOpenForWriting(int fd);

}  // namespace tenvik::platform
