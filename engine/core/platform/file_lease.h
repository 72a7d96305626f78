#pragma once
// A lease on an open file, which keeps other programs out while a rewrite
// is under way. While a read lease is held, another program's open of the
// file for writing, or its truncation, waits; while a write lease is held,
// any other open waits. Each waits until the lease is released, or at most
// the system's lease break time (/proc/sys/fs/lease-break-time), after
// which the system takes the lease away.
//
// A read lease cannot be had while any descriptor (this process's too) is
// open for writing on the file; a write lease while any other descriptor
// is open on it at all. Only the file's owner (or a process with the
// capability) may take one. A lease is taken only where it holds every
// writer: on local disk and memory file systems, where every open of the
// file goes through this system. On FUSE, network and unknown file systems
// a writer on the far side (the folder a FUSE mount shows, another client)
// would not wait for it, so none is taken there and the writers prove the
// file instead.
//
// A break is never signalled to anyone (see lease_break_owner.h): the
// holder asks the file whether a break is pending (Unbroken). No signal,
// disposition or mask of the host's is touched. A lease is given up by
// Release, on any thread, before its descriptor closes: a child the host
// forked meanwhile shares the open file, which a close would leave leased.
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/lease_break_owner.h"

namespace tenvik::platform {

class FileLease {
 public:
  enum class Kind { kRead, kWrite };
  enum class Taken {
    kHeld,
    kOpenElsewhere,  // another descriptor stands in the way, a while after the first try
    kNotHere,        // the file system, the owner or the descriptor's mode allows none
  };

  FileLease() = default;
  ~FileLease() { Release(); }
  FileLease(const FileLease&) = delete;
  FileLease& operator=(const FileLease&) = delete;

  // Takes a lease on `fd`, a file on the device `device`: a read lease
  // needs a descriptor opened for reading only, a write lease one opened
  // for writing. A descriptor that stands in the way is waited for a little
  // (another program's read may be about to end) before kOpenElsewhere is
  // answered. No write lease is taken where the system's break time is 0:
  // it would let another program in before a write checked under it lands.
  Taken Take(int fd, Kind kind, uint64_t device);
  bool held() const { return fd_ >= 0; }
  // For a write lease: the system's break time (asked once a run, see
  // ForgetFileSystems). An Unbroken answer keeps others out for this long
  // from the moment it was asked (whoever asked after it waits that long).
  std::chrono::seconds break_time() const { return break_time_; }
  // Held as it was taken: no other program has asked for the file since
  // (no break pending) and the system has not taken it away.
  bool Unbroken() const;
  // Held, and no other program can have opened the file since it was
  // taken: unbroken, or held for less than the system's lease break time
  // (whoever asked still waits).
  bool KeptOthersOut() const;
  // Gives the lease up (also when destroyed); whoever waits goes on.
  void Release();

 private:
  // Keeps the thread named as the lease's owner, where one is kept (a
  // lease taken on the process's first thread).
  std::optional<LeaseOwnerThreadHold> owner_thread_;
  int fd_ = -1;
  int type_ = 0;
  std::chrono::steady_clock::time_point taken_at_;
  std::chrono::seconds break_time_{0};
};

// True where a lease on a file of the file system `magic` (statfs's
// f_type) keeps every writer out.
bool LeasesHoldEveryWriterOn(long magic);

// True where every write to `fd`'s file, on the device `device`, goes
// through this system (a local disk or memory file system): a lease there
// keeps every writer out, and appends are whole. Asked of the system once
// a run for each device.
bool OnLocalFileSystem(int fd, uint64_t device);

// Which file system each device holds, and the system's lease break time,
// are asked once a run: a run calls this as it starts (a device's number
// may be given to another mount once the first is gone).
void ForgetFileSystems();

}  // namespace tenvik::platform
