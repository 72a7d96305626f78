#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::platform {

namespace {

constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_NLINK |
                           STATX_INO | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME |
                           STATX_BTIME;

// The status as the file holds it now, not as a cache kept it: a FUSE or
// network file system asks its server (another program's write, a link
// made, through the server's side is seen at once); a local one has no
// cache to bypass and answers as ever.
constexpr int kFresh = AT_STATX_FORCE_SYNC;

EntryKind KindOfMode(uint16_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return EntryKind::Other;
}

FileTime TimeOf(const struct statx_timestamp& t) { return FileTime{t.tv_sec, t.tv_nsec}; }
uint64_t Ticks(const struct statx_timestamp& t) { return TicksFromUnix(t.tv_sec, t.tv_nsec); }

bool Fill(int result, const struct statx& sx, FileStatus& out) {
  if (result != 0) return false;
  out = FileStatus{};
  out.id =
      FileIdentity{(static_cast<uint64_t>(sx.stx_dev_major) << 32) | sx.stx_dev_minor, sx.stx_ino};
  out.mode = sx.stx_mode;
  out.owner = sx.stx_uid;
  out.group = sx.stx_gid;
  out.links = sx.stx_nlink;
  out.size = sx.stx_size;
  out.modified = TimeOf(sx.stx_mtime);
  out.changed = TimeOf(sx.stx_ctime);
  out.access_time = Ticks(sx.stx_atime);
  out.write_time = Ticks(sx.stx_mtime);
  // A birth time of 0 is one the file system does not know.
  const bool born =
      (sx.stx_mask & STATX_BTIME) != 0 && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
  out.creation_time = born ? Ticks(sx.stx_btime) : out.write_time;
  if ((sx.stx_mode & S_IWUSR) == 0) out.attributes |= kAttrReadOnly;
  if (S_ISDIR(sx.stx_mode)) out.attributes |= kAttrFolder;
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_COMPRESSED) {
    out.attributes |= kAttrCompressed;
  }
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_ENCRYPTED) {
    out.attributes |= kAttrEncrypted;
  }
  return true;
}

bool Stat(int dirfd, const char* path, int flags, FileStatus& out) {
  struct statx sx {};
  return Fill(Ops().Statx(dirfd, path, flags, kMask, &sx), sx, out);
}

EntryKind Kind(int dirfd, const char* path, int flags) {
  struct statx sx;
  if (Ops().Statx(dirfd, path, flags, STATX_TYPE, &sx) != 0) return EntryKind::Missing;
  return KindOfMode(sx.stx_mode);
}

// The listed status of `path`, taken against `folder_fd` (AT_FDCWD for a
// whole path); `fresh` past any cache.
bool ListedStatus(int folder_fd, const char* path, std::string_view name, FileStatus& out,
                  int fresh = 0) {
  out = FileStatus{};
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;  // what the system answers for an empty name
    return false;
  }
  if (!Stat(folder_fd, path, fresh | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, out)) return false;
  const bool link = out.IsLink();
  // The file lists show what the link points at.
  if (link && !Stat(folder_fd, path, fresh | AT_NO_AUTOMOUNT, out)) {
    out = FileStatus{};
    return false;
  }
  if (link) out.attributes |= kAttrReparsePoint;
  if (!name.empty() && name.front() == '.') out.attributes |= kAttrHidden;
  return true;
}

}  // namespace

uint64_t TicksFromUnix(int64_t seconds, uint32_t nanoseconds) {
  const int64_t since_1601 = seconds + kSecondsFrom1601To1970;
  if (since_1601 < 0) return 0;
  return static_cast<uint64_t>(since_1601) * kTicksPerSecond + nanoseconds / 100;
}

int64_t UnixSecondsFromTicks(uint64_t ticks) {
  return static_cast<int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
}

bool StatPath(const std::string& path, FileStatus& out) {
  return Stat(AT_FDCWD, path.c_str(), kFresh, out);
}

bool StatPathNoFollow(const std::string& path, FileStatus& out) {
  return Stat(AT_FDCWD, path.c_str(), kFresh | AT_SYMLINK_NOFOLLOW, out);
}

bool StatOpenFile(int fd, FileStatus& out) { return Stat(fd, "", kFresh | AT_EMPTY_PATH, out); }

bool StatListed(const char* path, std::string_view name, FileStatus& out) {
  return ListedStatus(AT_FDCWD, path, name, out);
}

bool StatListedAt(int folder_fd, const char* name, FileStatus& out) {
  return ListedStatus(folder_fd, name, name, out);
}

bool StatToLoad(const char* path, std::string_view name, FileStatus& out) {
  return ListedStatus(AT_FDCWD, path, name, out, kFresh);
}

EntryKind KindOf(const char* path) { return Kind(AT_FDCWD, path, AT_NO_AUTOMOUNT); }
EntryKind KindAt(int folder_fd, const char* name) { return Kind(folder_fd, name, AT_NO_AUTOMOUNT); }

EntryKind KindOfEntry(const char* path) {
  return Kind(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT);
}
EntryKind KindOfEntryAt(int folder_fd, const char* name) {
  return Kind(folder_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT);
}

}  // namespace tenvik::platform
