/*
 * Builds an NTFS drive for a test. It creates an image file, attaches it to a loop device with
 * losetup, formats it with mkntfs and mounts it with ntfs-3g through the TestMount base. Each
 * failing step calls MissingHere and stops. The destructor unmounts before detaching the loop
 * device.
 */
#include "support/ntfs_mount.h"

#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace tenvik::testing {

namespace {

// Room for the fixtures, the undo folder and NTFS's own files.
constexpr std::uintmax_t kImageBytes = 32u << 20;

}  // namespace

NtfsMount::NtfsMount(const std::string& work, const std::string& mount_point)
    : TestMount(mount_point, Kind::kFuse) {
  std::filesystem::create_directories(work);
  if (!FuseUsable()) return;
  const std::string image = work + "/ntfs.img";
  // Creates the image empty, or truncates an existing one.
  std::ofstream(image, std::ios::binary).close();
  std::error_code error;
  // Grows it to 32 << 20 = 33,554,432 bytes of zeros.
  std::filesystem::resize_file(image, kImageBytes, error);
  if (error) {
    MissingHere("no room for an NTFS image in " + work);
    return;
  }
  std::string attached;
  // --show prints the attached device, such as "/dev/loop3\n".
  if (RunProgram({"losetup", "--find", "--show", image}, &attached) != 0 || attached.empty()) {
    MissingHere("no loop device could be attached (losetup needs root and a free loop device)");
    return;
  }
  // Keeps the text up to the newline, so "/dev/loop3\n" becomes "/dev/loop3".
  loop_device_ = attached.substr(0, attached.find('\n'));
  // Quick: a fresh image holds nothing to clear.
  if (RunProgram({"mkntfs", "--force", "--quick", "--quiet", loop_device_}) != 0) {
    MissingHere("mkntfs is missing or failed (scripts/setup.sh installs ntfs-3g)");
    return;
  }
  MountFuse({"ntfs-3g", loop_device_, mount_point}, "scripts/setup.sh installs it");
}

NtfsMount::~NtfsMount() {
  Unmount();
  // Empty when losetup never attached one, so nothing is detached then.
  if (!loop_device_.empty()) RunProgram({"losetup", "--detach", loop_device_});
}

}  // namespace tenvik::testing
