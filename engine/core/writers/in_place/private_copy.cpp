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
#include "writers/block_reader.h"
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
  CopiesNoted noted;
  // The path whole, the lines after it not: cut while it was written, or
  // damaged since.
  bool cut = false;
};

constexpr std::string_view kEarlierLine = "earlier ";
constexpr std::string_view kNewLine = "new ";
constexpr std::string_view kKeptLine = "kept ";

// "<device> <inode> <path length>\n<path>\n", then a line for each copy's
// digest ("earlier <digest>\n", "new <digest>\n"): the length shows the
// path whole, the last line the record whole. Notes a put-back makes later
// follow ("kept <length> <digest>\n"). Records of earlier versions end with
// the path.
std::string RecordText(const PrivateCopy& made, const std::string& target,
                       const platform::FileIdentity& id) {
  return std::to_string(id.device) + ' ' + std::to_string(id.inode) + ' ' +
         std::to_string(target.size()) + '\n' + target + '\n' + std::string(kEarlierLine) +
         made.copy_digest.Text() + '\n' + std::string(kNewLine) + made.new_digest.Text() + '\n';
}

// The lines after the path: false where the record was cut before its
// last line (a note cut while it was appended is passed over).
bool ParseNotedLines(std::string_view lines, CopiesNoted& noted) {
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    if (end == std::string_view::npos) break;  // cut while appended
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end + 1);
    if (line.starts_with(kEarlierLine)) {
      noted.earlier = ContentDigest::FromText(line.substr(kEarlierLine.size()));
    } else if (line.starts_with(kNewLine)) {
      noted.fresh = ContentDigest::FromText(line.substr(kNewLine.size()));
    } else if (line.starts_with(kKeptLine)) {
      const std::string_view rest = line.substr(kKeptLine.size());
      uint64_t length = 0;
      const auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
      const auto digest = error == std::errc() && next != rest.data() + rest.size() && *next == ' '
                              ? ContentDigest::FromText(rest.substr(next - rest.data() + 1))
                              : std::nullopt;
      if (digest) noted.kept_others = KeptOthers{length, *digest};
    }
  }
  return noted.earlier && noted.fresh;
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
  const std::string_view rest(next + 1, static_cast<size_t>(end - next - 1));
  if (rest.size() < length) return std::nullopt;
  recorded.path.assign(rest.substr(0, length));
  if (!recorded.path.starts_with('/')) return std::nullopt;
  const std::string_view lines = rest.substr(length);
  if (lines.empty()) return recorded;  // an earlier version's
  if (lines.front() != '\n' || !ParseNotedLines(lines.substr(1), recorded.noted)) {
    recorded.noted = {};
    recorded.cut = true;
  }
  return recorded;
}

void Unlink(const std::string& path) { platform::Ops().Unlink(path.c_str()); }

void Record(const std::string& message, const char* routine) {
  LogErrorNoThrow(message.c_str(), kRecovering, routine);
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

// Where the file put back stands once it is put back: its path may name
// another file by now (an editor's save under the name breaks no lease).
// "" while the path still names it; otherwise what stands there, and
// where the file put back lives on.
std::string WhereItLivesOn(int fd, const Recorded& recorded) {
  platform::FileStatus there;
  std::string stands;
  if (!platform::StatPathNoFollow(recorded.path, there)) {
    stands = errno == ENOENT || errno == ENOTDIR
                 ? "it was deleted or moved meanwhile"
                 : "its path can no longer be queried (" + platform::Reason(errno) + ")";
  } else if (there.id != recorded.id) {
    stands = "another file has taken its place meanwhile";
  } else {
    return "";
  }
  platform::FileStatus put_back;
  const bool named = platform::StatOpenFile(fd, put_back) && put_back.links > 0;
  return stands + ", and the file put back " +
         (named ? "lives on under its other names" : "is reached by no name now");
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
  // Cut after its path: the write had not begun where the file still holds
  // its earlier content; otherwise it is judged without the digests.
  platform::FileStatus there;
  if (recorded->cut && platform::StatPathNoFollow(recorded->path, there) &&
      there.id == recorded->id && there.IsRegular() && SameContent(recorded->path, copy)) {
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
  // The new content's copy is gone: moved to its visible name by a run
  // stopped while it kept both aside, or removed by someone. The file
  // cannot be judged without it.
  platform::FileStatus new_status;
  if (!platform::StatPathNoFollow(new_content, new_status) && errno == ENOENT) {
    const std::string visible =
        platform::JoinPath(platform::FolderOf(copy), platform::NameOf(copy).substr(1)) +
        std::string(kNewContentSuffix);
    platform::FileStatus visible_status;
    const bool kept_new = platform::StatPathNoFollow(visible, visible_status);
    keep_aside(kept_new ? "it was left as it is, its new content kept in " + visible
                        : "the copy of its new content is gone, so it cannot be told what the "
                          "stopped write left: it was left as it is");
    return;
  }
  int fd = -1;
  switch (OpenRecorded(*recorded, fd)) {
    case Place::kUnreachable: cannot_put_back(errno); return;
    case Place::kTakenOver: keep_aside("another file, or none, stands at its path now"); return;
    case Place::kSame: break;
  }
  const StoppedWriteBack back = PutStoppedWriteBack(
      fd, recorded->id.device, copy, new_content, recorded->noted, copy_status.modified,
      [&files](uint64_t length, const ContentDigest& digest) {
        NoteKeptOthers(files, length, digest);
      });
  const std::string moved =
      back.back == StoppedWriteBack::Back::kPutBack ? WhereItLivesOn(fd, *recorded) : "";
  CloseQuietly(fd);
  using Back = StoppedWriteBack::Back;
  switch (back.found) {
    case StoppedWrite::kFinished: FinishPrivateCopy(files); return;
    case StoppedWrite::kChangedSince:
      keep_both_aside("it was changed since: " + WhatItHolds(back.where) +
                      "; it was left as it is");
      return;
    case StoppedWrite::kCopyChanged:
      keep_both_aside(
          "a copy of its content no longer holds what it held when the write began, so it "
          "cannot be told what the stopped write left: it was left as it is, " +
          WhatItHolds(back.where));
      return;
    case StoppedWrite::kUnreadable: cannot_put_back(back.error); return;
    case StoppedWrite::kHalfWritten:
    case StoppedWrite::kHalfWrittenThenAdded: break;
  }
  switch (back.back) {
    case Back::kNotTried:
    case Back::kFailed: cannot_put_back(back.error, back.step); return;
    case Back::kOthersWrote: {
      std::string left = back.left;
      if (left.empty()) {
        left = "it was left as it is";
        if (back.size) left += ", holding " + std::to_string(*back.size) + " bytes";
      }
      keep_both_aside(
          "it was written to by another program while its earlier content was put back (" +
          back.how + "); " + left);
      return;
    }
    case Back::kPutBack: break;
  }
  std::string told = "its earlier content was put back";
  if (back.followed_by > 0) {
    told += ", in front of " + std::to_string(back.followed_by) +
            " bytes another program added at its end meanwhile";
  }
  if (back.time_error != 0) {
    const std::string reason = platform::Reason(back.time_error);
    told += " (its modification time could not be given back: " + reason + ")";
  }
  // The earlier content went into a file its path no longer names: its
  // copies are the only ones a name reaches, and stay; nothing is voided.
  if (!moved.empty()) {
    keep_both_aside(told + ", but " + moved + "; what stands at its path was left as it is");
    return;
  }
  if (put_back) put_back(recorded->id);
  // Only what stays is named: the private copies go now.
  Record(stopped + "; " + told, routine);
  RemovePrivateCopy(files);
}

}  // namespace

bool MakePrivateCopy(const std::string& folder, const std::string& target,
                     const platform::FileStatus& status, PrivateCopy& made) {
  made.copy = platform::JoinPath(folder, UniqueName(kPrivateCopyPrefix));
  made.new_content = made.copy + std::string(kNewContentSuffix);
  made.record = made.copy + std::string(kRecordSuffix);
  return CopyFile(target, made.copy, 0600, &status.modified, &made.copy_digest);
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
  if (AppendToFile(made.record, RecordText(made, target, id), FolderFlush::kAfterAppend)) {
    return true;
  }
  const int error = errno;
  Unlink(made.record);
  errno = error;
  return false;
}

bool NoteKeptOthers(const PrivateCopy& made, uint64_t length, const ContentDigest& digest) {
  return AppendToFile(made.record, std::string(kKeptLine) + std::to_string(length) + ' ' +
                                       digest.Text() + '\n');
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
