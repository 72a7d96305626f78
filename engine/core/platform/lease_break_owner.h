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
// process belongs to: the number of a thread of the engine's own, kept
// alive for as long as the engine is loaded (no process can have that
// number while the thread lives, so no process group either). The system
// finds no one to signal, and the engine asks the file, not a signal,
// whether a break is pending.
#include <sys/types.h>

namespace tenvik::platform {

// The process group to name as a lease's owner, or -1 (errno set) when
// the engine's thread could not be started: no lease may be taken then.
pid_t LeaseBreakOwner();

}  // namespace tenvik::platform
