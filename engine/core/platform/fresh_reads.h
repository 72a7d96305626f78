#pragma once
// A read that proves what a file holds must ask the file system, not this
// system's page cache, where writes can reach the file without passing
// through this system: on FUSE, network and unknown file systems (the
// folder a FUSE mount shows, another client), the cache keeps the pages it
// read or wrote itself while the file changes beneath them. There, the
// cached pages of what is read are dropped first; on a local file system,
// where the cache is the file, nothing is.
#include <cstdint>

namespace tenvik::platform {

// Drops the cached pages of [at, at + length) of `fd` (length 0: to the
// end), for a caller that knows the file system is not local.
void DropCachedPages(int fd, uint64_t at, uint64_t length);

// The whole file's cached pages dropped, where its file system is not local.
void ReadFreshlyFrom(int fd);

}  // namespace tenvik::platform
