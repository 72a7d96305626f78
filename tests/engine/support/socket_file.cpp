/*
 * Leaves a Unix socket's name in the file system by binding a socket and closing it.
 */
#include "support/socket_file.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tenvik::testing {

bool BindSocket(const std::string& path) {
  sockaddr_un address{};
  // The address was zeroed, so refusing a path that fills sun_path keeps a terminating NUL.
  if (path.size() >= sizeof address.sun_path) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace tenvik::testing
