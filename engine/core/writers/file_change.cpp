/*
 * Compares two readings of a file field by field and returns only the first difference, in the
 * words of a record, so every check names one change the same way. Stamps compare identity, then
 * modification time, then change time; full statuses add size and, when asked, permissions, owner
 * and link count.
 */
#include "writers/file_change.h"

#include <ctime>

namespace tenvik::writers {

namespace {

// Longer than the coarsest file times in use (FAT keeps even seconds).
constexpr int64_t kCoarsestTimes = 2;

}  // namespace

const char* ChangeSince(const platform::FileStamp& read, const platform::FileStamp& now) {
  // Identity comes first: the other fields of a different file say nothing about this one.
  if (read.id != now.id) return "another file has taken its place";
  if (read.modified != now.modified) return "its modification time differs";
  if (read.changed != now.changed) {
    return "its change time differs: it was written to or its attributes changed";
  }
  return nullptr;
}

bool OnlyTheChangeTimeMoved(const platform::FileStamp& read, const platform::FileStamp& now) {
  // Example: same identity, modification time unchanged, change time moved: true; any
  // modification-time difference makes it false.
  return read.id == now.id && read.modified == now.modified && read.changed != now.changed;
}

std::string HowItChanged(const platform::FileStatus& checked, const platform::FileStatus& now,
                         const Compared& compared) {
  if (now.id != checked.id) return "another file has taken its place";
  if (now.size != checked.size) {
    return std::to_string(now.size) + " bytes instead of " + std::to_string(checked.size);
  }
  if (now.modified != checked.modified) return "its modification time differs";
  if (compared.change_time && now.changed != checked.changed) {
    return "its change time differs: it was written to or its attributes changed";
  }
  if (!compared.attributes) return "";
  if (now.mode != checked.mode) return "its permissions differ";
  if (now.owner != checked.owner || now.group != checked.group) return "its owner differs";
  // Compared with the expected count, not the old status: a writer that linked the file itself
  // passes the count it expects.
  if (now.links != compared.links) return "a name was linked to it or removed";
  return "";
}

std::string ChangedSinceRead(const std::string& named, const std::string& change) {
  return named + " has changed since it was read (" + change + ")";
}

std::string LeftUnchangedSinceRead(const std::string& named, const std::string& change) {
  return ChangedSinceRead(named, change) + "; it was left unchanged";
}

bool TimesMayHideAWrite(const platform::FileStatus& status) {
  timespec now{};
  // A clock that cannot be read is treated as hiding a write; modified at 100 s, now 102 s: 2 <=
  // 2, true; at 103 s, false.
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return true;
  return now.tv_sec - status.modified.seconds <= kCoarsestTimes ||
         now.tv_sec - status.changed.seconds <= kCoarsestTimes;
}

}  // namespace tenvik::writers
