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
// capability) may take one, and only where the file system grants them
// (not over NFS, nor on most FUSE mounts).
//
// The system tells the holder of a lease that another program waits by a
// signal. It must never reach the host program (a signal whose default
// action ends the process): the lease's descriptor directs it at the thread
// that takes the lease, which blocks it while it holds one and takes it off
// the queue before unblocking it. So a lease is taken and released on one
// thread, and that thread asks the file, not the signal, whether a break
// is pending (Unbroken).
#include <chrono>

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

  // Takes a lease on `fd`: a read lease needs a descriptor opened for
  // reading only, a write lease one opened for writing. A descriptor that
  // stands in the way is waited for a little (another program's read may
  // be about to end) before kOpenElsewhere is answered.
  Taken Take(int fd, Kind kind);
  bool held() const { return fd_ >= 0; }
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
  int fd_ = -1;
  int type_ = 0;
  std::chrono::steady_clock::time_point taken_at_;
  bool signal_blocked_ = false;
  bool was_blocked_ = false;  // the thread had blocked the signal itself
};

// The signal a lease break sends to the thread that holds the lease.
int LeaseBreakSignal();

}  // namespace tenvik::platform
