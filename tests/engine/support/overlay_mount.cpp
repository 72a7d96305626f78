#include "support/overlay_mount.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tenvik::testing {

namespace {

// A mount namespace of this process's own, made once; "" when made, else
// why it could not be.
const std::string& OwnMountNamespace() {
  static const std::string why_not = [] {
    if (::unshare(CLONE_NEWNS) != 0) {
      return std::string("no mount namespace of the test's own could be made (needs root): ") +
             std::strerror(errno);
    }
    // Nothing mounted here from now on reaches the namespace it came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("the test's mount namespace could not be made private: ") +
             std::strerror(errno);
    }
    return std::string();
  }();
  return why_not;
}

}  // namespace

OverlayMount::OverlayMount(const std::string& layers, const std::string& mount_point)
    : TestMount(mount_point, Kind::kKernel) {
  const std::string lower = layers + "/lower";
  const std::string upper = layers + "/upper";
  const std::string work = layers + "/work";
  for (const std::string& folder : {lower, upper, work}) {
    std::filesystem::create_directories(folder);
  }
  if (!OwnMountNamespace().empty()) {
    MissingHere(OwnMountNamespace());
    return;
  }
  const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
  if (::mount("overlay", mount_point.c_str(), "overlay", 0, options.c_str()) != 0) {
    MissingHere(std::string("the kernel refused an overlay mount: ") + std::strerror(errno));
    return;
  }
  mounted_ = true;
}

}  // namespace tenvik::testing
