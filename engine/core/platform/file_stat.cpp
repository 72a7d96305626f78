/*
 * Builds FileStat records for the file lists from statx, turning times into 100-nanosecond ticks
 * since 1601 and mode and statx attributes into the lists' attribute bits. StatFile asks about the
 * entry itself first so a link can be marked, then asks again following it; KindOf and KindOfEntry
 * ask only for the type.
 */
#include "platform/file_stat.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/file_ops.h"

namespace tenvik::platform {

namespace {

// The seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr unsigned kInfoMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_ATIME |
                               STATX_MTIME | STATX_CTIME | STATX_BTIME;

EntryKind KindOfMode(uint16_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

uint64_t Ticks(const struct statx_timestamp& t) { return TicksFromUnix(t.tv_sec, t.tv_nsec); }

EntryKind Kind(const char* path, int flags) {
  struct statx sx;
  // Any failure, not only a missing file, answers Missing.
  if (Ops().Statx(AT_FDCWD, path, flags, STATX_TYPE, &sx) != 0) return EntryKind::Missing;
  return KindOfMode(sx.stx_mode);
}

}  // namespace

// 0 seconds and 500 nanoseconds give 11644473600 * 10'000'000 + 5 ticks; times before 1601 answer
// 0.
uint64_t TicksFromUnix(int64_t seconds, uint32_t nanoseconds) {
  const int64_t since_1601 = seconds + kSecondsFrom1601To1970;
  if (since_1601 < 0) return 0;
  return static_cast<uint64_t>(since_1601) * kTicksPerSecond + nanoseconds / 100;
}

// Sub-second ticks are dropped; ticks before 1970 give negative seconds.
int64_t UnixSecondsFromTicks(uint64_t ticks) {
  return static_cast<int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
}

FileStamp StampOf(const struct ::statx& sx) {
  FileStamp stamp;
  // The major number fills the upper 32 bits, the minor the lower: major 8, minor 1 give
  // 0x800000001.
  stamp.device = (static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  stamp.inode = sx.stx_ino;
  stamp.modified = FileTime{sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
  stamp.changed = FileTime{sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
  return stamp;
}

bool StatFile(const char* path, std::string_view name, FileStat& out) {
  out = FileStat{};
  if (path == nullptr || *path == '\0') return false;
  struct statx sx;
  // AT_NO_AUTOMOUNT keeps the query from mounting an automount point.
  if (Ops().Statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kInfoMask, &sx) != 0) {
    return false;
  }
  uint32_t attributes = 0;
  // A link whose target is missing fails the second query, so the call answers false.
  if (S_ISLNK(sx.stx_mode)) {
    attributes |= kAttrReparsePoint;
    // The file lists show what the link points at.
    if (Ops().Statx(AT_FDCWD, path, AT_NO_AUTOMOUNT, kInfoMask, &sx) != 0) return false;
  }
  if ((sx.stx_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
  if (S_ISDIR(sx.stx_mode)) attributes |= kAttrFolder;
  // A bit counts only where the mask says the file system reports it.
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_COMPRESSED) {
    attributes |= kAttrCompressed;
  }
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_ENCRYPTED) {
    attributes |= kAttrEncrypted;
  }
  out.attributes = attributes;
  out.kind = KindOfMode(sx.stx_mode);
  out.size = sx.stx_size;
  out.stamp = StampOf(sx);
  out.access_time = Ticks(sx.stx_atime);
  out.write_time = Ticks(sx.stx_mtime);
  // Where the file system keeps no birth time, the write time stands in.
  out.creation_time = (sx.stx_mask & STATX_BTIME) ? Ticks(sx.stx_btime) : out.write_time;
  return true;
}

EntryKind KindOf(const char* path) { return Kind(path, AT_NO_AUTOMOUNT); }

EntryKind KindOfEntry(const char* path) {
  return Kind(path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT);
}

}  // namespace tenvik::platform
