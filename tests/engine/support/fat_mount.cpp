/*
 * Makes a 48 MiB FAT32 or exFAT image under `work` and mounts it through one of four drivers,
 * recording why whenever it stops short. The constructor checks the route first (a usable FUSE, or
 * the kernel's listing of the file system), then creates and grows the image, formats it, and for
 * every driver except fusefat attaches it to a loop device before mounting. The loop device name
 * that Attach stores serves both the mount and the destructor, which unmounts before it detaches
 * that device.
 */
#include "support/fat_mount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/run_program.h"

namespace tenvik::testing {

namespace {

// Room for the fixtures and the undo folder; with one 512-byte sector a
// cluster, enough clusters for FAT32.
constexpr std::uintmax_t kImageBytes = 48u << 20;

// True for both exFAT drivers; it picks mkfs.exfat and the package named when that tool is
// missing.
bool Exfat(FatDriver driver) {
  return driver == FatDriver::kExfatFuse || driver == FatDriver::kKernelExfat;
}

}  // namespace

FatMount::FatMount(FatDriver driver, const std::string& work, const std::string& mount_point)
    : TestMount(mount_point,
                driver == FatDriver::kFusefat || driver == FatDriver::kExfatFuse ? Kind::kFuse
                                                                                 : Kind::kKernel) {
  std::filesystem::create_directories(work);
  const bool through_fuse = driver == FatDriver::kFusefat || driver == FatDriver::kExfatFuse;
  if (through_fuse && !FuseUsable()) return;
  // Also "exfat" for kExfatFuse, but only the kernel branches use it.
  const char* kernel_type = driver == FatDriver::kKernelVfat ? "vfat" : "exfat";
  if (!through_fuse && !KernelHas(kernel_type)) {
    MissingHere(std::string("the kernel has no ") + kernel_type + " driver");
    return;
  }
  const std::string image = work + "/fat.img";
  // Opening for writing cuts any image left from an earlier run to nothing, so the resize below
  // yields a fresh image of zeros.
  std::ofstream(image, std::ios::binary).close();
  std::error_code error;
  // The error_code overload reports a full disk here instead of throwing.
  std::filesystem::resize_file(image, kImageBytes, error);
  if (error) {
    MissingHere("no room for a FAT image in " + work);
    return;
  }
  // "-F 32 -s 1" asks for FAT32 with one sector a cluster, which the size of kImageBytes is chosen
  // for.
  const std::vector<std::string> make =
      Exfat(driver) ? std::vector<std::string>{"mkfs.exfat", image}
                    : std::vector<std::string>{"mkfs.vfat", "-F", "32", "-s", "1", image};
  if (!OnPath(make.front())) {
    MissingHere(make.front() + " is missing (scripts/setup.sh installs " +
                (Exfat(driver) ? "exfatprogs)" : "dosfstools)"));
    return;
  }
  // The tool was found, so a failure here goes to why_not_, not MissingHere.
  if (RunProgram(make) != 0) {
    why_not_ = make.front() + " failed on " + image;
    return;
  }
  switch (driver) {
    case FatDriver::kFusefat:
      // "rw+": fusefat mounts read-only unless asked to write.
      MountFuse({"fusefat", "-o", "rw+", image, mount_point}, "scripts/setup.sh installs it");
      return;
    case FatDriver::kExfatFuse:
      if (!Attach(image)) return;
      MountFuse({"mount.exfat-fuse", loop_device_, mount_point},
                "scripts/setup.sh installs exfat-fuse");
      return;
    case FatDriver::kKernelVfat:
    case FatDriver::kKernelExfat:
      if (!Attach(image)) return;
      // No flags and no option data: a read-write mount with the driver's defaults.
      if (::mount(loop_device_.c_str(), mount_point.c_str(), kernel_type, 0, nullptr) != 0) {
        why_not_ = std::string("the kernel refused a ") + kernel_type +
                   " mount: " + std::strerror(errno);
        return;
      }
      mounted_ = true;
      return;
  }
}

FatMount::~FatMount() {
  Unmount();
  // Empty when Attach never ran or failed, so no losetup runs then.
  if (!loop_device_.empty()) RunProgram({"losetup", "--detach", loop_device_});
}

bool FatMount::Attach(const std::string& image) {
  std::string attached;
  // "--find --show" takes a free loop device and prints its name; a failing run or empty output
  // both count as none.
  if (RunProgram({"losetup", "--find", "--show", image}, &attached) != 0 || attached.empty()) {
    MissingHere("no loop device could be attached (losetup needs root and a free loop device)");
    return false;
  }
  // Keeps the name up to its newline, e.g. "/dev/loop3\n" gives "/dev/loop3".
  loop_device_ = attached.substr(0, attached.find('\n'));
  return true;
}

bool FatMount::KernelHas(const std::string& type) {
  std::ifstream listed("/proc/filesystems");
  for (std::string line; std::getline(listed, line);) {
    // Lines read "nodev<TAB>proc" or "<TAB>vfat"; the leading tab keeps "fat" from matching a line
    // ending in "vfat".
    if (line.ends_with("\t" + type)) return true;
  }
  return false;
}

}  // namespace tenvik::testing
