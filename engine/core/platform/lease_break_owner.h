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
// for this alone, every signal blocked, alive while it is named. Either is
// proved a living thread of this process that is not its first before it
// is named (gettid may lie under a seccomp filter or a tracer): where it is
// not, no lease is taken. Started at the first lease a first thread takes,
// the kept thread is kept across calls (a thread started and joined once a
// call cost a host replacing one file a call a third more processor time),
// and ends by itself once no lease has needed it for a second, or at
// EndLeaseOwnerThread (Terminate): a host is single-threaded again then.
// The keeper is the process's own, told by the fork itself
// (platform/process's ThisProcessTag, never the process's number, which a
// child in a pid namespace of its own shares with a parent that is process
// 1 of its own): a child of a fork finds its parent's kept thread in its
// memory, never names, stops or joins it, and starts its own.
#include <sys/types.h>

#include <optional>

namespace tenvik::platform {

// The kept thread of one process.
struct LeaseOwnerKeeper;

// Opened by each lease taken on the process's first thread, for its life:
// the thread it names does not end while one is open.
class LeaseOwnerThreadHold {
 public:
  LeaseOwnerThreadHold() noexcept;
  ~LeaseOwnerThreadHold();
  LeaseOwnerThreadHold(const LeaseOwnerThreadHold&) = delete;
  LeaseOwnerThreadHold& operator=(const LeaseOwnerThreadHold&) = delete;

 private:
  friend bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept);
  LeaseOwnerKeeper* keeper_;  // null where none could be had
};

// Names as the owner of the lease about to be taken on `fd` a process group
// no process can be in (set again before every lease: giving one up clears
// it). On the process's first thread, `kept` is opened: the lease keeps it
// for its life. False (errno set) when none can be had (the system refuses
// the kept thread: threads run short; gettid answers no thread of this
// process but its first): no lease may be taken then.
bool NameNobodyAsLeaseOwner(int fd, std::optional<LeaseOwnerThreadHold>& kept);

// Ends the kept thread, where this process has one and no lease holds it,
// and waits for its end (Terminate): the host has no thread of the
// engine's any more.
void EndLeaseOwnerThread();

}  // namespace tenvik::platform
