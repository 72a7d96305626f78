#include "support/sshfs_mount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>


namespace tenvik::testing {

namespace {

// Where Debian's openssh-sftp-server puts it.
constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";

}  // namespace

SshfsMount::SshfsMount(const std::string& work, const std::string& backing,
                       const std::string& mount_point)
    : TestMount(mount_point, Kind::kFuse) {
  for (const std::string& folder : {work, backing}) std::filesystem::create_directories(folder);
  if (!FuseUsable()) return;
  if (::access(kSftpServer, X_OK) != 0) {
    MissingHere(std::string(kSftpServer) +
                " is missing (scripts/setup.sh installs openssh-sftp-server)");
    return;
  }
  // sshfs starts its "ssh" with a host and options: this one serves the
  // local folders instead, starting in `backing` (the paths asked for are
  // absolute: this only names the mount's server on its command line).
  const std::string connection = work + "/sftp_here.sh";
  std::ofstream(connection) << "#!/bin/sh\nexec " << kSftpServer << " -d '" << backing << "'\n";
  ::chmod(connection.c_str(), 0700);
  MountFuse({"sshfs", "-o", "ssh_command=" + connection, "localhost:" + backing, mount_point},
            "scripts/setup.sh installs it");
}

}  // namespace tenvik::testing
