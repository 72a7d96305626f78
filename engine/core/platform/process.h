#pragma once
// What the engine asks the system about processes: its own id and
// ownership, whether another process still runs, the permission bits a new
// file of this process gets, and advice on memory it holds.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace tenvik::platform {

// The process's number (getpid), without a system call but for the first
// time in each process: the child of a fork gets its own.
pid_t ThisProcess();

// A mark that tells this process from the one it was forked from and from
// every child it forks, the same on each of its threads: never 0, and never
// the mark of any process whose memory this process holds a copy of. It is
// told by the fork itself (the child finds the page it lies in emptied),
// not by the process's number, which a child in a pid namespace of its own
// may share with its parent (both process 1). No system call.
uint32_t ThisProcessTag();

// `bytes` (at most a page) of memory that the child of every fork, _Fork or
// clone of a process finds zeroed, made as the library loads: what it
// holds belongs to the process that wrote it. Null where the system cannot
// empty memory so (before Linux 4.14).
void* WipedAtFork(size_t bytes);

// True where `thread` names a thread of this process other than its first,
// living now (asked of the system: tgkill with no signal). What gettid
// answers is proved by it before a thread's number is handed on: a
// seccomp filter or a tracer may make gettid answer anything.
bool OtherThreadOfThisProcess(pid_t thread);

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
