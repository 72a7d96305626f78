#pragma once
// A mount a test makes is never left behind: a guardian process unmounts
// it (and lets a daemon serving it go on, then ends that daemon) should the
// test end without doing so itself, however it ends (a failed check, a
// crash, a time-out that ends the test and its descendants: the guardian
// is none of them).
#include <QByteArray>
#include <sys/types.h>

namespace tenvik::testing {

class MountGuardian {
 public:
  // `daemon`: the process serving the mount, or -1.
  MountGuardian(const QByteArray& mount_point, pid_t daemon);
  // The test has cleaned up: the guardian ends without doing anything.
  ~MountGuardian();
  MountGuardian(const MountGuardian&) = delete;
  MountGuardian& operator=(const MountGuardian&) = delete;

 private:
  int pipe_ = -1;  // closes as the test's process ends, however it ends
};

// Lets `daemon` (if any) go on, unmounts `mount_point` and ends the daemon;
// only calls a forked child may make.
void ReleaseMount(const char* mount_point, pid_t daemon);

}  // namespace tenvik::testing
