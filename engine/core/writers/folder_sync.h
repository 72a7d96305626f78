#pragma once
// A rename is only durable once the folder that holds it is flushed: until
// then a crash may bring the old file back.
#include <string>

namespace tenvik::writers {

// Flushes the folder holding `path`. False with errno set when the folder
// could not be opened or flushed; a file system that cannot flush folders
// at all counts as flushed.
bool SyncFolderOf(const std::string& path);

// Flushes the folder after `path` was renamed into place. A failure is
// recorded (naming the file as `named`) but not returned: the new content
// is in place and the old file is gone, so the rewrite itself succeeded and
// calling it failed would tell the caller the original is still there.
// The record of a folder that could not be flushed after `named` was renamed
// into it (errno holds the reason), and its context.
inline constexpr const char* kFlushingFolder = "Flushing folder";
std::string FolderNotFlushed(const std::string& named);

void SyncFolderAfterRename(const std::string& path, const std::string& named, const char* routine);

}  // namespace tenvik::writers
