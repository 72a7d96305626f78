/*
 * Keeps a private copy of a file rewritten in place, together with a record of the file's device,
 * inode and path. At a later run it puts the earlier content back from each copy whose maker
 * LeftBehind reports as gone. MakePrivateCopy writes the copy first and then the record.
 * RecoverPrivateCopies lists the folder, hands each record to Recover and removes copies that have
 * no record. Recover uses OpenRecorded to choose whether to refill the file, keep the copy under a
 * visible name, or leave both for a later run.
 */
#include "writers/private_copy.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "writers/file_copy.h"
#include "writers/own_names.h"

namespace tenvik::writers {

namespace {

constexpr const char* kRecovering = "Recovering an interrupted rewrite";

struct Recorded {
  platform::FileIdentity id;
  std::string path;
};

// "<device> <inode> <path length>\n<path>": the length shows the record whole.
std::string RecordText(const std::string& target, const platform::FileIdentity& id) {
  // For device 2049, inode 131 and target "/d/a", the text is "2049 131 4\n/d/a".
  return std::to_string(id.device) + ' ' + std::to_string(id.inode) + ' ' +
         std::to_string(target.size()) + '\n' + target;
}

std::optional<Recorded> ParseRecord(std::string_view text) {
  Recorded recorded;
  size_t length = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  // Each number must be followed by its own separator; a number that is missing or ends the text
  // gives none.
  for (uint64_t* field : {&recorded.id.device, &recorded.id.inode}) {
    const auto [next, error] = std::from_chars(at, end, *field);
    if (error != std::errc() || next == end || *next != ' ') return std::nullopt;
    at = next + 1;
  }
  const auto [next, error] = std::from_chars(at, end, length);
  if (error != std::errc() || next == end || *next != '\n') return std::nullopt;
  recorded.path.assign(next + 1, end);
  // A record cut short while it was written has a path shorter than its length and is refused; so
  // is a relative path.
  if (recorded.path.size() != length || !recorded.path.starts_with('/')) return std::nullopt;
  return recorded;
}

void Unlink(const std::string& path) { platform::Ops().Unlink(path.c_str()); }

void Record(const std::string& message, const char* routine) {
  LogErrorNoThrow(message.c_str(), kRecovering, routine);
}

enum class Place { kSame, kTakenOver, kUnreachable };

// Opens the recorded file for writing when its path still holds that file;
// errno is set when it is unreachable.
Place OpenRecorded(const Recorded& recorded, int& fd) {
  platform::FileStatus status;
  if (!platform::StatPathNoFollow(recorded.path, status)) {
    // A path that no longer exists counts as taken over; any other stat failure leaves errno for
    // the caller's record.
    return errno == ENOENT || errno == ENOTDIR ? Place::kTakenOver : Place::kUnreachable;
  }
  // Never opened when it is not that file: a device or FIFO may act on an open.
  if (!status.IsRegular() || status.id != recorded.id) return Place::kTakenOver;
  // The stat above may have seen another file than the one this open reaches, so the identity is
  // checked again on the descriptor.
  fd = platform::Ops().Open(recorded.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return Place::kUnreachable;
  const bool checked = platform::StatOpenFile(fd, status);
  if (checked && status.id == recorded.id) return Place::kSame;
  CloseQuietly(fd);
  fd = -1;
  return checked ? Place::kTakenOver : Place::kUnreachable;
}

// Puts back the file named by one record left behind.
void Recover(const std::string& record, const char* routine) {
  // The record's name is its copy's name plus kRecordSuffix, so cutting the suffix gives the copy.
  const std::string copy = record.substr(0, record.size() - kRecordSuffix.size());
  platform::FileStatus copy_status;
  if (!platform::StatPathNoFollow(copy, copy_status)) {
    if (errno == ENOENT) Unlink(record);  // the write ended and its copy went first
    return;
  }
  if (!copy_status.IsRegular()) return;
  std::string text;
  // An unreadable record keeps both the record and the copy for the next run.
  if (!platform::ReadWholeFile(record, text)) {
    Record(record + " could not be read: " + platform::Reason(errno) + "; the copy " + copy + " is kept",
           routine);
    return;
  }
  const std::optional<Recorded> recorded = ParseRecord(text);
  if (!recorded) {
    // Cut short: the folder was not yet flushed, so the write had not begun.
    Unlink(copy);
    Unlink(record);
    return;
  }
  const std::string stopped = recorded->path + " was being rewritten in place when its run stopped";
  auto cannot_put_back = [&] {
    Record(stopped + ", and its earlier content could not be put back: " + platform::Reason(errno) +
               "; it is kept in " + copy,
           routine);
  };
  int fd = -1;
  switch (OpenRecorded(*recorded, fd)) {
    case Place::kUnreachable:
      cannot_put_back();
      return;
    case Place::kTakenOver: {
      // Whatever stands there now is not overwritten.
      const std::string kept = platform::JoinPath(platform::FolderOf(copy), platform::NameOf(copy).substr(1));  // not hidden
      // If the rename fails, both files stay and nothing is recorded, so the next run finds the
      // record again.
      if (platform::Ops().Rename(copy.c_str(), kept.c_str()) != 0) return;
      Unlink(record);
      Record(stopped + ", and another file, or none, stands at its path now; its earlier" +
                 " content is kept in " + kept,
             routine);
      return;
    }
    case Place::kSame:
      break;
  }
  // The recorded file is refilled through fd from the copy; on failure both files stay for the
  // next run.
  if (!RefillOpenFile(fd, [&](OutputSink& sink) { return StreamFile(copy, sink); })) {
    cannot_put_back();
    return;
  }
  Record(stopped + "; its earlier content was put back from " + copy, routine);
  // The copy goes before the record, so a stop between the two leaves a lone record, which Recover
  // then drops.
  Unlink(copy);
  Unlink(record);
}

}  // namespace

PrivateCopyMade MakePrivateCopy(const std::string& folder, const std::string& target,
                                const platform::FileIdentity& id, PrivateCopy& made) {
  made.copy = platform::JoinPath(folder, UniqueName(kPrivateCopyPrefix));
  made.record = made.copy + std::string(kRecordSuffix);
  if (!CopyFile(target, made.copy, 0600)) return PrivateCopyMade::kNotCopied;
  // Written once the copy is whole and flushed: a record always names a
  // complete copy. The folder flush makes both names durable.
  if (!AppendToFile(made.record, RecordText(target, id), FolderFlush::kAfterAppend)) {
    const int error = errno;
    // The record goes first, then the copy, with errno kept across both unlinks for the caller.
    Unlink(made.record);
    Unlink(made.copy);
    errno = error;
    return PrivateCopyMade::kNotRecorded;
  }
  return PrivateCopyMade::kMade;
}

void RemovePrivateCopy(const PrivateCopy& made) {
  Unlink(made.copy);
  Unlink(made.record);
}

bool RecoverPrivateCopies(const std::string& folder, const char* routine) {
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder.c_str());
  // A folder that does not exist has nothing to recover.
  if (dir == nullptr) return errno == ENOENT;
  std::vector<std::string> records;
  std::set<std::string> copies;
  while (const struct dirent* entry = ops.ReadDir(dir)) {
    const std::string_view name = entry->d_name;
    const auto own = ParseOwnName(name, kPrivateCopyPrefix);
    // Files made by a process that still runs, other than this one, are skipped.
    if (!own || !LeftBehind(own->maker)) continue;
    if (own->rest == kRecordSuffix) {
      records.push_back(platform::JoinPath(folder, name));
    } else if (own->rest.empty()) {
      copies.insert(platform::JoinPath(folder, name));
    }
  }
  ops.CloseDir(dir);
  for (const std::string& record : records) {
    // A copy that has a record is taken out of the removal below, whatever Recover does with it.
    copies.erase(record.substr(0, record.size() - kRecordSuffix.size()));
    Recover(record, routine);
  }
  for (const std::string& copy : copies) {
    platform::FileStatus status;
    if (platform::StatPathNoFollow(copy, status) && status.IsRegular()) Unlink(copy);
  }
  return true;
}

}  // namespace tenvik::writers
