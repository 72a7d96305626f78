#pragma once
// Who the system tells when a lease is broken: nobody.
//
// The system tells the owner of a leased descriptor that another program
// waits for the file by a signal: SIGIO, as no other is chosen, to every
// process of the process group named (F_SETOWN_EX, F_OWNER_PGRP). Any
// signal sent to a process of the host's would be the host's business: its
// default action ends the process, a handler of the host's would run, a
// blocked one would stay pending or be taken by whoever waits for it. So
// the group named is one no process can ever be in, and the engine asks
// the file, not a signal, whether a break is pending.
//
// The system resolves the number given to the task that has it at that
// moment, and keeps that. A group is only ever made under the number of a
// process's first thread, so the number of a thread of this very process
// that is not its first names a group no process can join: not while that
// thread lives, and not after, as a number handed out again belongs to a
// new task. The process's own number is never named: the host may make a
// group under it at any moment (setsid or setpgid from another thread, or
// its parent's setpgid on a forked child).
//
// The number named: the calling thread's, asked of the system at each
// lease; on the process's first thread, that of a thread the engine keeps
// for this alone, with every signal blocked, only while a hold is open
// (an export call, a lease). Right before it is named, the number is
// proved a living thread of this process (tgkill with no signal), so no
// number a fork copied from a parent is ever named: a child that finds its
// parent's kept thread in its memory starts its own.
#include <sys/types.h>

#include <optional>

namespace tenvik::platform {

// While one is open, the thread a lease taken on the first thread names
// is kept; it is stopped and joined as the last one closes, so a host that
// used the engine from its first thread is as single-threaded after the
// call as before. The thread starts only when a lease needs it. Opened by
// every export call (bridge/export_frame) and by each lease taken on the
// first thread, for its life.
class LeaseOwnerThreadHold {
 public:
  struct Keeper;  // one a process: the kept thread and the holds open on it

  LeaseOwnerThreadHold() noexcept;
  ~LeaseOwnerThreadHold();
  LeaseOwnerThreadHold(const LeaseOwnerThreadHold&) = delete;
  LeaseOwnerThreadHold& operator=(const LeaseOwnerThreadHold&) = delete;

 private:
  friend bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept);
  Keeper* keeper_;  // null where none could be had
};

// Names as the owner of the lease about to be taken on `fd` a process group
// no process can be in (set again before every lease: giving one up clears
// it). On the process's first thread, `kept` is opened: the lease keeps it
// for its life. False (errno set) when none can be had: no lease may be
// taken then.
bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept);

}  // namespace tenvik::platform
