#pragma once
// A FUSE mount whose daemon a test stops, standing for a share that hangs:
// while it is stopped, every question to a path on it waits (bindfs in the
// foreground as the test's child, the kernel keeping nothing of what it
// told, so nothing is answered from memory either). Where bindfs or
// /dev/fuse is missing, or the mount is refused, why_not() says so and the
// test is skipped.
//
// It is never left stopped nor mounted: a stop ends by itself after its
// time, the destructor lets the daemon go on, unmounts and ends it, and a
// guardian process does the same should the test end otherwise (a failed
// check, a crash, a time-out).
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/timed_stop.h"
#include "support/test_mount.h"

namespace tenvik::testing {

// Which file system stands for the share, and what of it stops.
enum class StoppedShare {
  kBindfs,        // a bindfs daemon, stopped
  kSshfsServer,   // sshfs to an SFTP server (support/sshfs_mount.h), the server stopped
  kFusefat,       // a FAT image through fusefat (support/fat_mount.h), the daemon stopped
};

class StoppableMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too) through bindfs.
  StoppableMount(const std::string& backing, const std::string& mount_point);
  // Mounts `share` at `mount_point` (made too), what it needs of its own in
  // `work`. A share that holds no folder of the test's shows the folder it
  // is made with, empty.
  StoppableMount(StoppedShare share, const std::string& work, const std::string& mount_point);
  ~StoppableMount();
  StoppableMount(const StoppableMount&) = delete;
  StoppableMount& operator=(const StoppableMount&) = delete;

  bool mounted() const { return daemon_ > 0; }
  const std::string& why_not() const { return why_not_; }
  // Not mounted because this machine lacks what the share needs.
  bool missing_here() const { return missing_here_; }

  // Stops the daemon for `at_most`, or until Resume; once every thread of it
  // has stopped: empty, or what it was seen doing instead.
  std::string Stop(std::chrono::milliseconds at_most = std::chrono::seconds(60));
  void Resume();

 private:
  void MountBindfs(const std::string& backing);

  std::string mount_point_;
  // A share of a kind support/ mounts; none for bindfs.
  std::unique_ptr<class SshfsMount> sshfs_;
  std::unique_ptr<class FatMount> fat_;
  pid_t daemon_ = -1;  // what Stop stops
  bool missing_here_ = false;
  int guardian_ = -1;  // a pipe whose end tells the guardian the test is gone
  std::string why_not_;
  TimedStop stop_;
};

}  // namespace tenvik::testing
