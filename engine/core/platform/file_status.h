#pragma once
// What the engine reads about a file, with statx through the
// file-operations layer: which file it is, its type, owner and mode, its
// size, its times and the attributes the file lists show. The writers, the
// undo store and the file lists read the same status.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct statx;

namespace tenvik::platform {

// Attribute bits, numbered as the file lists have always shown them.
enum FileAttribute : uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrFolder = 0x10,
  kAttrArchive = 0x20,
  kAttrReparsePoint = 0x400,  // a symbolic link
  kAttrCompressed = 0x800,
  kAttrEncrypted = 0x4000,
};

// A file time as the system keeps it, to the nanosecond.
struct FileTime {
  int64_t seconds = 0;  // since 1970
  uint32_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// Which file a path reaches: two paths (a duplicate, a link, a second hard
// link) reach the same file when these are equal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& id) const noexcept {
    return std::hash<uint64_t>()(id.inode * 31 + id.device);
  }
};

// Which file was read and when it last changed: a file written to, replaced
// by another or given other attributes since then has another stamp. The
// change time is kept besides the modification time because no program can
// set it back (a copy that keeps times, an editor that restores them).
struct FileStamp {
  FileIdentity id;
  FileTime modified;
  FileTime changed;  // of the content or the attributes
  bool operator==(const FileStamp&) const = default;
};

struct FileStatus {
  FileIdentity id;
  mode_t mode = 0;  // type and permission bits
  uid_t owner = 0;
  gid_t group = 0;
  uint32_t links = 0;
  uint64_t size = 0;
  FileTime modified;
  FileTime changed;
  // 100-nanosecond ticks since 1601-01-01 UTC, so the times order as unsigned
  // numbers; where the file system keeps no birth time (or keeps it as 0),
  // the write time.
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  // FileAttribute bits: read-only, folder, compressed and encrypted from the
  // status; StatListed adds hidden and reparse point.
  uint32_t attributes = 0;

  bool IsRegular() const { return S_ISREG(mode); }
  bool IsFolder() const { return S_ISDIR(mode); }
  bool IsLink() const { return S_ISLNK(mode); }
  FileStamp stamp() const { return FileStamp{id, modified, changed}; }
};

// Each answers false with errno set when the file cannot be queried. These
// three read the file's status as it is now, past any cache of a FUSE or
// network file system: what the writers prove a file by.
bool StatPath(const std::string& path, FileStatus& out);          // follows links
bool StatPathNoFollow(const std::string& path, FileStatus& out);  // the link itself
bool StatOpenFile(int fd, FileStatus& out);
// The status as the file lists show it: a link is followed, and the link
// itself gives the reparse-point bit; `name` (the final name) gives the
// hidden bit. False, with errno set, when the path is empty or cannot be
// queried.
bool StatListed(const char* path, std::string_view name, FileStatus& out);
// The same for the entry `name` of the open folder `folder_fd`: a walk that
// holds the folder open reads its files' status without a path for each.
bool StatListedAt(int folder_fd, const char* name, FileStatus& out);
// StatListed past any cache, as the writers ask: the status a file's content
// is loaded under. The stamp a rewrite then checks the file against was
// read the way the writer's check reads it: a FUSE mount's cached change
// time (kept by the kernel for a link made through the mount, a moment off
// the file system's own) never tells a change that is not there.
bool StatToLoad(const char* path, std::string_view name, FileStatus& out);

// What kind of entry a path names.
enum class EntryKind : uint8_t { Missing, Regular, Folder, Other };
// The kind of entry at `path`, links followed; Missing when it cannot be queried.
EntryKind KindOf(const char* path);
// The same, not following a final symbolic link (a link answers Other).
EntryKind KindOfEntry(const char* path);
// The two above for the entry `name` of the open folder `folder_fd`.
EntryKind KindAt(int folder_fd, const char* name);
EntryKind KindOfEntryAt(int folder_fd, const char* name);

// Seconds and nanoseconds since 1970 as 100-nanosecond ticks since 1601.
uint64_t TicksFromUnix(int64_t seconds, uint32_t nanoseconds);
// The inverse, in whole seconds since 1970.
int64_t UnixSecondsFromTicks(uint64_t ticks);

}  // namespace tenvik::platform
