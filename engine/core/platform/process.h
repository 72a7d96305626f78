#pragma once
// What the engine asks the system about processes: its own id and
// ownership, whether another process still runs, the permission bits a new
// file of this process gets, and advice on memory it holds.
#include <sys/types.h>

#include <cstddef>

namespace tenvik::platform {

// The process's number (getpid), without a system call but for the first
// time in each process: the child of a fork gets its own.
pid_t ThisProcess();

// True when no process has the id `process` any more. One that runs under
// another user still counts as running.
bool ProcessEnded(pid_t process);

// True when the process runs as this user and group (effective ids), so a
// file made now would already have them.
bool RunsAs(uid_t user, gid_t group);

// The permission bits a file made with 0666 gets under the process's mask.
mode_t NewFileMode();

// Asks for `bytes` from `start` to be kept in huge pages; advice only, which
// the system may ignore.
void AdviseHugePages(void* start, size_t bytes);

}  // namespace tenvik::platform
