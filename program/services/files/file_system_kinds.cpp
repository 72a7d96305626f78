#include "services/files/file_system_kinds.h"

#include <algorithm>
#include <string_view>

#include "tenvik130/local_file_systems.h"

namespace tenvik::program {

namespace {

constexpr std::string_view kDiskLike[] = {
    // Over local folders or a disk, each read by this machine's own kernel.
    "ecryptfs", "squashfs", "iso9660", "erofs", "cramfs", "romfs", "ntfs", "hfs", "minix",
    "ufs", "qnx4", "befs", "affs",
    // The kernel's own.
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "mqueue", "hugetlbfs", "securityfs",
    "debugfs", "tracefs", "configfs", "pstore", "bpf", "efivarfs", "fusectl", "binfmt_misc", "nsfs"};

}  // namespace

bool AnswersLikeADisk(const Mount& mount) {
  const std::string_view type(mount.type.constData(), size_t(mount.type.size()));
  // An overlay answers from its layers: like a disk only where they all do.
  if (type == "overlay") return std::all_of(mount.layers.cbegin(), mount.layers.cend(), AnswersLikeADisk);
  if (IsLocalFileSystem(type)) return true;
  for (std::string_view kind : kDiskLike) {
    if (type == kind) return true;
  }
  // A FUSE daemon that reads a block device (ntfs-3g) answers from it; one
  // that reads a file or a server does not count, whatever its type says.
  return type == "fuseblk" && mount.source.startsWith("/dev/");
}

}  // namespace tenvik::program
