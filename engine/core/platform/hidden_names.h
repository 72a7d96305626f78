#pragma once
// Names a file system gives a file by itself. A FUSE file system built on
// libfuse's path-based interface (ntfs-3g, sshfs and most others) cannot
// let a file that is still open lose its last name: a name of it renamed
// over, or removed, while a descriptor is open on it moves aside to a
// hidden name (".fuse_hidden" and two numbers) in the same folder, which
// the file system removes once the file's last descriptor closes. Such a
// file has one name more meanwhile, which no program made.
#include <cstdint>
#include <string>

#include "platform/file_status.h"

namespace tenvik::platform {

// How many names in `folder` are such hidden names of the file `id`;
// 0 where the folder cannot be listed.
uint32_t HiddenNamesOf(const std::string& folder, const FileIdentity& id);

}  // namespace tenvik::platform
