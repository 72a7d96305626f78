#pragma once
// File information as the file lists show it, read with statx.
#include <cstdint>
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

// Which file was read and when it last changed: a file written to, replaced
// by another or given other attributes since then has another stamp. The
// change time is kept besides the modification time because no program can
// set it back (a copy that keeps times, an editor that restores them).
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  FileTime modified;
  FileTime changed;  // of the content or the attributes
  bool operator==(const FileStamp&) const = default;
};

// The stamp in what statx answered (asked for the inode and both times).
FileStamp StampOf(const struct ::statx& sx);

// What kind of entry a path names (links followed).
enum class EntryKind : uint8_t { Missing, Regular, Folder, Other };

struct FileStat {
  uint64_t size = 0;
  // 100-nanosecond ticks since 1601-01-01 UTC, so the times order as unsigned numbers.
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  uint32_t attributes = 0;
  EntryKind kind = EntryKind::Missing;
  FileStamp stamp;  // of the file itself, links followed
};

// Reads size, times and attributes of `path` (a link is followed; the link
// itself gives the reparse-point bit). `name` is the final name, for the
// hidden bit. False when the path cannot be queried.
bool StatFile(const char* path, std::string_view name, FileStat& out);

// The kind of entry at `path`, links followed; Missing when it cannot be queried.
EntryKind KindOf(const char* path);
// The same, not following a final symbolic link (a link answers Other).
EntryKind KindOfEntry(const char* path);

// Seconds and nanoseconds since 1970 as 100-nanosecond ticks since 1601.
uint64_t TicksFromUnix(int64_t seconds, uint32_t nanoseconds);
// The inverse, in whole seconds since 1970.
int64_t UnixSecondsFromTicks(uint64_t ticks);

}  // namespace tenvik::platform
