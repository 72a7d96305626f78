#pragma once
// An overlay mount for a test, as containers and live sessions show their
// files: a lower layer of files as they were, an upper one that takes
// every change, both local folders. A file of the lower layer is copied up
// as it is first opened for writing. It is mounted in a mount namespace
// of the test process's own, so that no other process sees it: the
// calling thread, and the threads it starts later (the engine's workers),
// move to that namespace for the rest of the process. Where no namespace
// can be made (not root) or the kernel refuses the mount, the test says
// why and is skipped.
#include <string>

#include "support/test_mount.h"

namespace tenvik::testing {

class OverlayMount : public TestMount {
 public:
  // Mounts `layers`/lower (what it holds now), `layers`/upper and a work
  // folder beside them at `mount_point`; each is made when missing.
  OverlayMount(const std::string& layers, const std::string& mount_point);
};

}  // namespace tenvik::testing
