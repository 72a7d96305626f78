#pragma once
// Who the system tells when a lease is broken: nobody.
//
// The system tells the owner of a leased descriptor that another program
// waits for the file by a signal: a real-time one where one was chosen
// and can still be queued, else SIGIO. Any signal sent to this process
// would be the host's business: its default action ends the process, a
// handler of the host's would run, a blocked one would stay pending or be
// taken by whoever waits for it, and each queued one counts against the
// user's pending-signal limit. So the owner named is a process group no
// process belongs to, and the system finds no one to signal; the engine
// asks the file, not a signal, whether a break is pending.
//
// Such a group: the number of the calling thread, where it is not the
// process's first thread (no process can have a living thread's number,
// so no process group either); else the process's own number, where it
// leads no process group and none was ever made under it; else the number
// of a thread the engine keeps for this alone, alive while it is loaded.
#include <sys/types.h>

namespace tenvik::platform {

// The process group to name as a lease's owner, or -1 (errno set) when
// none can be had: no lease may be taken then.
pid_t LeaseBreakOwner();

}  // namespace tenvik::platform
