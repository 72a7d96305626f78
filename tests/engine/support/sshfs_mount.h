#pragma once
// An sshfs mount for a test, as a user mounts a folder of another machine:
// sshfs talks SFTP to OpenSSH's own SFTP server, here run for the mount
// in place of a connection (no SSH server or key is needed). The protocol
// tells no link counts and no inode numbers: every file shows one name,
// and each name an inode number of its own (the mount's node for it);
// change times are modification times, in whole seconds. Where sshfs,
// OpenSSH's sftp-server or /dev/fuse is missing, the test says why and is
// skipped; a mount that never comes up fails it.
#include <string>

#include "support/test_mount.h"

namespace tenvik::testing {

class SshfsMount : public TestMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too); what
  // it needs of its own goes into `work`.
  SshfsMount(const std::string& work, const std::string& backing, const std::string& mount_point);
};

}  // namespace tenvik::testing
