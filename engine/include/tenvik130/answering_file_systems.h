/*
 * Which file systems answer a status query the way a disk does, told by
 * their entry in the mount table (/proc/self/mountinfo) alone, which asks
 * nothing of the file systems themselves. The engine (before a run or a
 * listing reads a file system) and the program (before its window's thread
 * asks one) keep to this one rule, and to one deadline.
 *
 * Such are the local ones (local_file_systems.h), and those whose files
 * this machine reads itself from a disk or from local folders: an overlay
 * whose layers all lie on such file systems (a container's or a live
 * session's root), a FUSE file system over a block device (ntfs-3g:
 * "fuseblk" with a /dev source), the stacked and packed disk formats
 * (ecryptfs, squashfs, iso9660, erofs, ...) and the kernel's own (proc,
 * sysfs, ...). Any other one (a FUSE daemon, a network share, a kind not
 * known here) may keep a query waiting as long as its daemon or server
 * does: it is asked first, off the thread that would wait, within the
 * deadline; one that does not answer is left alone and named.
 */
#ifndef TENVIK130_ANSWERING_FILE_SYSTEMS_H
#define TENVIK130_ANSWERING_FILE_SYSTEMS_H

#include <string_view>

#include "tenvik130/local_file_systems.h"

namespace tenvik {

// How long a file system that may not answer is waited for: a disk answers
// in far less, a share that stopped in far more.
inline constexpr int kAnswerDeadlineMs = 1000;

// One entry of the mount table, its fields unescaped.
struct MountedFileSystem {
  std::string_view point;    // where it is mounted
  std::string_view type;     // "ext4", "overlay", "fuse.sshfs", "nfs4", ...
  std::string_view source;   // "/dev/sda1", "srv:/export", ...
  std::string_view options;  // the file system's own options ("lowerdir=...,upperdir=...")
};

inline constexpr std::string_view kDiskLikeKinds[] = {
    // Over local folders or a disk, each read by this machine's own kernel.
    "ecryptfs", "squashfs", "iso9660", "erofs", "cramfs", "romfs", "ntfs", "hfs", "minix", "ufs",
    "qnx4", "befs", "affs",
    // The kernel's own.
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "mqueue", "hugetlbfs", "securityfs",
    "debugfs", "tracefs", "configfs", "pstore", "bpf", "efivarfs", "fusectl", "binfmt_misc", "nsfs"};

// Calls `each` with every layer folder an overlay's options name: its
// lower layers (separated by ':'), its upper and work folders, and those
// given one by one ("lowerdir+=", "datadir+=").
template <class Each>
void ForEachOverlayLayer(std::string_view options, const Each& each) {
  while (!options.empty()) {
    const size_t comma = options.find(',');
    const std::string_view option = options.substr(0, comma);
    options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = option.substr(0, equals);
    std::string_view value = option.substr(equals + 1);
    if (key == "lowerdir") {
      // "a:b::c": data-only layers follow a double colon; "\:" is a colon
      // inside a name.
      size_t from = 0;
      for (size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
          ++i;
          continue;
        }
        if (i < value.size() && value[i] != ':') continue;
        if (i > from) each(value.substr(from, i - from));
        from = i + 1;
      }
    } else if (key == "upperdir" || key == "workdir" || key == "lowerdir+" || key == "datadir+") {
      if (!value.empty()) each(value);
    }
  }
}

// Told by the entry's type (and source) alone; an overlay counts by its
// layers, through AnswersLikeADisk below.
inline bool KindAnswersLikeADisk(const MountedFileSystem& mount) {
  if (IsLocalFileSystem(mount.type)) return true;
  for (std::string_view kind : kDiskLikeKinds) {
    if (mount.type == kind) return true;
  }
  // A FUSE daemon that reads a block device (ntfs-3g) answers from it; one
  // that reads a file or a server does not count, whatever its type says.
  return mount.type == "fuseblk" && mount.source.substr(0, 5) == "/dev/";
}

// The rule. `mount_of(path)` answers a pointer to the entry of the table the
// folder `path` lies on (the longest mount point that leads it), or null.
// An overlay answers like a disk where every layer does. A layer the table
// places on the overlay itself, or on none, lies outside what this process
// sees (the root of a container or of a chroot, made from outside): it was
// a folder of whoever made it, and does not count against it.
template <class MountOf>
bool AnswersLikeADisk(const MountedFileSystem& mount, const MountOf& mount_of, int depth = 0) {
  if (mount.type != "overlay") return KindAnswersLikeADisk(mount);
  if (depth > 8) return false;  // overlays over overlays, deeper than any real one
  bool all = true;
  ForEachOverlayLayer(mount.options, [&](std::string_view layer) {
    if (!all) return;
    const MountedFileSystem* under = mount_of(layer);
    if (under == nullptr || under->point == mount.point) return;
    all = AnswersLikeADisk(*under, mount_of, depth + 1);
  });
  return all;
}

}  // namespace tenvik

#endif  // TENVIK130_ANSWERING_FILE_SYSTEMS_H
