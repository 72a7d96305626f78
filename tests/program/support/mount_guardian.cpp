#include "support/mount_guardian.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tenvik::testing {

void ReleaseMount(const char* mount_point, pid_t daemon) {
  if (daemon > 0) ::kill(daemon, SIGCONT);
  if (::umount2(mount_point, 0) != 0) ::umount2(mount_point, MNT_DETACH);
  if (daemon > 0) ::kill(daemon, SIGTERM);
}

MountGuardian::MountGuardian(const QByteArray& mount_point, pid_t daemon) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // Made by a child that ends at once, so that it is no descendant of the test.
  const pid_t parent = ::fork();
  if (parent == 0) {
    if (::fork() == 0) {
      ::close(ends[1]);
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);  // holds none of the test's output open
      ::setsid();
      char said = 0;
      while (::read(ends[0], &said, 1) < 0) {
      }
      if (said != 'd') ReleaseMount(mount_point.constData(), daemon);
    }
    ::_exit(0);
  }
  ::waitpid(parent, nullptr, 0);
  ::close(ends[0]);
  pipe_ = ends[1];
}

MountGuardian::~MountGuardian() {
  if (pipe_ < 0) return;
  (void)::write(pipe_, "d", 1);
  ::close(pipe_);
}

}  // namespace tenvik::testing
