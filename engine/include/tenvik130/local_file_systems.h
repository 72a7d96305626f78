/*
 * The local disk and memory file systems: every open, truncation and status
 * query of their files is answered by this system itself. The engine trusts
 * a lease only on these (anywhere else a writer on the far side would not
 * wait for it), and the program's file chooser asks the status of a path
 * only on these (anywhere else the answer may never come: a FUSE daemon or a
 * network server that hangs). One list, so that both mean the same.
 *
 * Each is named twice: by statfs's f_type, and by the type the mount table
 * (/proc/self/mountinfo) gives, which reading the table asks of no file
 * system. FUSE, network and unknown file systems are on neither list.
 */
#ifndef TENVIK130_LOCAL_FILE_SYSTEMS_H
#define TENVIK130_LOCAL_FILE_SYSTEMS_H

#include <string_view>

namespace tenvik {

struct LocalFileSystem {
  long magic;             // statfs's f_type
  std::string_view type;  // the mount table's type
};

inline constexpr LocalFileSystem kLocalFileSystems[] = {
    {0xEF53, "ext4"},  // ext2, ext3 and ext4 share one magic number
    {0xEF53, "ext3"},
    {0xEF53, "ext2"},
    {0x9123683E, "btrfs"},
    {0x58465342, "xfs"},
    {0x01021994, "tmpfs"},
    {0x858458F6, "ramfs"},
    {0xF2F52010, "f2fs"},
    {0x52654973, "reiserfs"},
    {0x4d44, "vfat"},  // FAT is mounted by either name
    {0x4d44, "msdos"},
    {0x2011BAB0, "exfat"},
    {0x7366746e, "ntfs3"},
    {0x3153464a, "jfs"},
    {0xca451a4e, "bcachefs"},
    {0x3434, "nilfs2"},
    {0x482b, "hfsplus"},
    {0x15013346, "udf"},
    {0x2fc12fc1, "zfs"},
};

inline bool IsLocalFileSystem(long magic) {
  for (const LocalFileSystem& local : kLocalFileSystems) {
    if (local.magic == magic) return true;
  }
  return false;
}

inline bool IsLocalFileSystem(std::string_view type) {
  for (const LocalFileSystem& local : kLocalFileSystems) {
    if (local.type == type) return true;
  }
  return false;
}

}  // namespace tenvik

#endif  // TENVIK130_LOCAL_FILE_SYSTEMS_H
