#pragma once
// A FUSE mount for a test: bindfs shows a folder under another path, as a
// user's FUSE mount would. Writes through the folder itself are another
// client's, which no lease on the mount holds off, and the mount caches
// attributes. Where bindfs or /dev/fuse is missing, the test says why and
// is skipped; a mount that never comes up fails it.
#include <string>

#include "support/test_mount.h"

namespace tenvik::testing {

class FuseMount : public TestMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too).
  FuseMount(const std::string& backing, const std::string& mount_point);
};

}  // namespace tenvik::testing
