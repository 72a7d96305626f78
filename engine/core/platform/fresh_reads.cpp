#include "platform/fresh_reads.h"

#include <fcntl.h>

#include "platform/file_lease.h"
#include "platform/file_ops.h"

namespace tenvik::platform {

void DropCachedPages(int fd, uint64_t at, uint64_t length) {
  // Clean pages only: those this system wrote were sent to the file
  // system as they were written (no write-back cache is asked for).
  ::posix_fadvise(fd, static_cast<off_t>(at), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}

void ReadFreshlyFrom(int fd) {
  const long magic = Ops().FileSystemMagic(fd);
  if (magic != -1 && LeasesHoldEveryWriterOn(magic)) return;
  DropCachedPages(fd, 0, 0);
}

}  // namespace tenvik::platform
