#include "writers/in_place/private_copy.h"

#include <fcntl.h>

#include <algorithm>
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
#include "writers/folder_sync.h"
#include "writers/in_place/stopped_write_back.h"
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
  return std::to_string(id.device) + ' ' + std::to_string(id.inode) + ' ' +
         std::to_string(target.size()) + '\n' + target;
}

std::optional<Recorded> ParseRecord(std::string_view text) {
  Recorded recorded;
  size_t length = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (uint64_t* field : {&recorded.id.device, &recorded.id.inode}) {
    const auto [next, error] = std::from_chars(at, end, *field);
    if (error != std::errc() || next == end || *next != ' ') return std::nullopt;
    at = next + 1;
  }
  const auto [next, error] = std::from_chars(at, end, length);
  if (error != std::errc() || next == end || *next != '\n') return std::nullopt;
  recorded.path.assign(next + 1, end);
  if (recorded.path.size() != length || !recorded.path.starts_with('/')) return std::nullopt;
  return recorded;
}

void Unlink(const std::string& path) { platform::Ops().Unlink(path.c_str()); }

void Record(const std::string& message, const char* routine) {
  LogErrorNoThrow(message.c_str(), kRecovering, routine);
}

// What a file that changed since holds, for a record: its size, and what
// it begins with where that tells something.
std::string WhatItHolds(const WhereItStopped& where) {
  std::string holds = "it holds " + std::to_string(where.size) + " bytes";
  if (where.begins_with_old && where.size > where.old_size) {
    holds += ": its earlier content whole, followed by " +
             std::to_string(where.size - where.old_size) +
             " bytes another program added or the rewrite had written";
  }
  return holds;
}

enum class Place { kSame, kTakenOver, kUnreachable };

// Opens the recorded file for reading and writing when its path still
// holds that file; errno is set when it is unreachable.
Place OpenRecorded(const Recorded& recorded, int& fd) {
  platform::FileStatus status;
  if (!platform::StatPathNoFollow(recorded.path, status)) {
    return errno == ENOENT || errno == ENOTDIR ? Place::kTakenOver : Place::kUnreachable;
  }
  // Never opened when it is not that file: a device or FIFO may act on an open.
  if (!status.IsRegular() || status.id != recorded.id) return Place::kTakenOver;
  // Read and written through one descriptor: a second open would break the
  // lease the put-back takes on it.
  fd = platform::Ops().Open(recorded.path.c_str(),
                            O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Place::kUnreachable;
  const bool checked = platform::StatOpenFile(fd, status);
  if (checked && status.id == recorded.id) return Place::kSame;
  CloseQuietly(fd);
  fd = -1;
  return checked ? Place::kTakenOver : Place::kUnreachable;
}

// Puts back the file named by one record left behind; `put_back` hears of
// it once it holds its earlier content, before its copies go.
void Recover(const std::string& record, const char* routine, const PutBackHeard& put_back) {
  PrivateCopy files;
  files.record = record;
  files.copy = record.substr(0, record.size() - kRecordSuffix.size());
  files.new_content = files.copy + std::string(kNewContentSuffix);
  const std::string& copy = files.copy;
  const std::string& new_content = files.new_content;
  platform::FileStatus copy_status;
  if (!platform::StatPathNoFollow(copy, copy_status)) {
    if (errno == ENOENT) {  // the write ended and its copy went first
      Unlink(record);
      Unlink(new_content);
    }
    return;
  }
  if (!copy_status.IsRegular()) return;
  std::string text;
  if (!platform::ReadWholeFile(record, text)) {
    Record(record + " could not be read: " + platform::Reason(errno) + "; the copy " + copy +
               " is kept",
           routine);
    return;
  }
  const std::optional<Recorded> recorded = ParseRecord(text);
  if (!recorded) {
    // Cut short: the folder was not yet flushed, so the write had not begun.
    RemovePrivateCopy(files);
    return;
  }
  const std::string stopped = recorded->path + " was being rewritten in place when its run stopped";
  // The copies stay, and so does the record: the next run tries again.
  auto cannot_put_back = [&](int error, const std::string& step = "") {
    Record(stopped + ", and its earlier content could not be put back: " + platform::Reason(error) +
               (step.empty() ? "" : " (" + step + ")") + "; it is kept in " + copy,
           routine);
  };
  // Whatever stands at the path now and is not what the write left is not
  // overwritten: the earlier content is kept under a visible name.
  auto keep_aside = [&](const std::string& what_stands_there) {
    const std::string kept = KeepPrivateCopyAside(files);
    if (kept.empty()) return;
    Record(stopped + ", and " + what_stands_there + "; its earlier content is kept in " + kept,
           routine);
  };
  // The file itself changed since, or while it was put back: both contents
  // are kept, for the user to compare with what it holds.
  auto keep_both_aside = [&](const std::string& what_happened) {
    const KeptContents kept = KeepPrivateCopiesAside(files);
    if (kept.earlier.empty()) return;
    std::string record =
        stopped + ", and " + what_happened + "; its earlier content is kept in " + kept.earlier;
    if (!kept.fresh.empty()) record += " and its new content in " + kept.fresh;
    Record(record, routine);
  };
  int fd = -1;
  switch (OpenRecorded(*recorded, fd)) {
    case Place::kUnreachable: cannot_put_back(errno); return;
    case Place::kTakenOver: keep_aside("another file, or none, stands at its path now"); return;
    case Place::kSame: break;
  }
  const StoppedWriteBack back =
      PutStoppedWriteBack(fd, recorded->id.device, copy, new_content, copy_status.modified);
  CloseQuietly(fd);
  using Back = StoppedWriteBack::Back;
  switch (back.found) {
    case StoppedWrite::kFinished: FinishPrivateCopy(files); return;
    case StoppedWrite::kChangedSince:
      keep_both_aside("it was changed since: " + WhatItHolds(back.where) +
                      "; it was left as it is");
      return;
    case StoppedWrite::kUnreadable: cannot_put_back(back.error); return;
    case StoppedWrite::kHalfWritten:
    case StoppedWrite::kHalfWrittenThenAdded: break;
  }
  switch (back.back) {
    case Back::kNotTried:
    case Back::kFailed: cannot_put_back(back.error, back.step); return;
    case Back::kOthersWrote: {
      std::string left = "it was left as it is";
      if (back.size) left += ", holding " + std::to_string(*back.size) + " bytes";
      keep_both_aside(
          "it was written to by another program while its earlier content was put back (" +
          back.how + "); " + left);
      return;
    }
    case Back::kPutBack: break;
  }
  if (put_back) put_back(recorded->id);
  // Only what stays is named: the private copies go now.
  std::string told = stopped + "; its earlier content was put back";
  if (back.found == StoppedWrite::kHalfWrittenThenAdded) {
    told += ", in front of " + std::to_string(back.where.size - back.where.old_size) +
            " bytes another program added at its end meanwhile";
  }
  if (back.time_error != 0) {
    const std::string reason = platform::Reason(back.time_error);
    told += " (its modification time could not be given back: " + reason + ")";
  }
  Record(told, routine);
  RemovePrivateCopy(files);
}

}  // namespace

bool MakePrivateCopy(const std::string& folder, const std::string& target,
                     const platform::FileStatus& status, PrivateCopy& made) {
  made.copy = platform::JoinPath(folder, UniqueName(kPrivateCopyPrefix));
  made.new_content = made.copy + std::string(kNewContentSuffix);
  made.record = made.copy + std::string(kRecordSuffix);
  return CopyFile(target, made.copy, 0600, &status.modified);
}

bool WriteNewContent(PrivateCopy& made, const std::function<bool(OutputSink&)>& produce,
                     bool& cancelled) {
  platform::FileOps& ops = platform::Ops();
  cancelled = false;
  const int fd = ops.Open(made.new_content.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  OutputSink sink(fd);
  sink.KeepDigest();
  const bool complete = produce(sink) && sink.Flush();
  made.new_size = sink.total();
  made.new_digest = sink.digest().value_or(ContentDigest{});
  bool written = complete && ops.Fsync(fd) == 0;
  if (!complete && sink.failed()) errno = sink.error();
  if (written) {
    written = ops.Close(fd) == 0;
  } else {
    CloseQuietly(fd);
  }
  if (written) return true;
  cancelled = !complete && !sink.failed();
  const int error = errno;
  Unlink(made.new_content);
  errno = error;
  return false;
}

bool RecordRewrite(const PrivateCopy& made, const std::string& target,
                   const platform::FileIdentity& id) {
  // Written once both copies are whole and flushed: a record always names
  // complete copies. The folder flush makes all three names durable.
  if (AppendToFile(made.record, RecordText(target, id), FolderFlush::kAfterAppend)) return true;
  const int error = errno;
  Unlink(made.record);
  errno = error;
  return false;
}

void FinishPrivateCopy(const PrivateCopy& made) {
  Unlink(made.record);
  // Should this flush fail, the next run still finds the write finished, by comparing.
  SyncFolderOf(made.record);
  Unlink(made.new_content);
  Unlink(made.copy);
}

namespace {

// The copy's own name without its leading dot, which no sweep removes.
std::string VisibleName(const PrivateCopy& made) {
  return platform::JoinPath(platform::FolderOf(made.copy), platform::NameOf(made.copy).substr(1));
}

}  // namespace

std::string KeepPrivateCopyAside(const PrivateCopy& made) {
  const std::string kept = VisibleName(made);
  if (platform::Ops().Rename(made.copy.c_str(), kept.c_str()) != 0) return "";
  // Durable before a record names it, with the new content's name made
  // before it; the record goes after, so a crash in between leaves both.
  SyncFolderOf(kept);
  Unlink(made.record);
  Unlink(made.new_content);
  return kept;
}

KeptContents KeepPrivateCopiesAside(const PrivateCopy& made) {
  KeptContents kept;
  const std::string fresh = VisibleName(made) + std::string(kNewContentSuffix);
  // The new content first: once the earlier goes, no later run recovers
  // either from the record.
  if (platform::Ops().Rename(made.new_content.c_str(), fresh.c_str()) == 0) kept.fresh = fresh;
  const int error = errno;
  kept.earlier = KeepPrivateCopyAside(made);
  if (kept.earlier.empty()) {
    // The record still names both: a later run finds the file changed
    // since and keeps its earlier content then.
    if (!kept.fresh.empty()) platform::Ops().Rename(fresh.c_str(), made.new_content.c_str());
    kept.fresh.clear();
  } else if (kept.fresh.empty()) {
    errno = error;
  }
  return kept;
}

void RemovePrivateCopy(const PrivateCopy& made) {
  Unlink(made.record);
  Unlink(made.new_content);
  Unlink(made.copy);
}

bool RecoverPrivateCopies(const std::string& folder, const char* routine,
                          const PutBackHeard& put_back) {
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder.c_str());
  if (dir == nullptr) return errno == ENOENT;
  std::vector<std::string> records;
  std::set<std::string> copies;
  while (const struct dirent* entry = ops.ReadDir(dir)) {
    const std::string_view name = entry->d_name;
    const auto own = ParseOwnName(name, kPrivateCopyPrefix);
    if (!own || !LeftBehind(own->maker)) continue;
    if (own->rest == kRecordSuffix) {
      records.push_back(platform::JoinPath(folder, name));
    } else if (own->rest.empty() || own->rest == kNewContentSuffix) {
      copies.insert(platform::JoinPath(folder, name));
    }
  }
  ops.CloseDir(dir);
  for (const std::string& record : records) {
    const std::string copy = record.substr(0, record.size() - kRecordSuffix.size());
    copies.erase(copy);
    copies.erase(copy + std::string(kNewContentSuffix));
    Recover(record, routine, put_back);
  }
  for (const std::string& copy : copies) {
    platform::FileStatus status;
    if (platform::StatPathNoFollow(copy, status) && status.IsRegular()) Unlink(copy);
  }
  return true;
}

}  // namespace tenvik::writers
