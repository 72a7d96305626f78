#include "writers/staged_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/file_system_ways.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "writers/file_change.h"
#include "writers/file_copy.h"
#include "writers/own_names.h"

namespace tenvik::writers {

namespace {

constexpr int kNameAttempts = 100;

// How the file at `target` differs from when it was checked (none there
// when `creating`), or "" when it does not.
std::string ChangedSinceChecked(const std::string& target, bool creating,
                                const platform::FileStatus& checked) {
  platform::FileStatus now;
  if (!platform::StatPathNoFollow(target, now)) {
    if (creating && errno == ENOENT) return "";
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  if (creating) return "another file has taken its place";
  return HowItChanged(checked, now);
}

int ReopenForReading(int fd, const std::string& name) {
  return platform::Ops().Reopen(fd, name, O_RDONLY);
}

}  // namespace

StagedRewrite::~StagedRewrite() {
  CloseAll();
  if (!renamed_ && !temporary.empty()) Abandon();
}

void StagedRewrite::CloseAll() {
  lease_.Release();
  if (fd >= 0) CloseQuietly(fd);
  if (check_fd >= 0) CloseQuietly(check_fd);
  fd = check_fd = -1;
}

void StagedRewrite::Abandon() {
  CloseAll();
  if (!temporary.empty()) platform::Ops().Unlink(temporary.c_str());
  ReleaseTemporary(temporary);
  temporary.clear();
}

bool StagedRewrite::Fail(Commit& commit, int error, const char* step) {
  Abandon();
  commit.outcome = WriteOutcome::Failed;
  commit.record = named + " could not be written: " + platform::Reason(error) + " (" + step +
                  "); it was left unchanged";
  return false;
}

bool StagedRewrite::Flush(Commit& commit) {
  platform::FileOps& ops = platform::Ops();
  commit.after = written.id;
  if (ops.Fsync(fd) != 0) return Fail(commit, errno, "flushing");
  const int closing = ops.Close(fd);
  fd = -1;
  if (closing != 0) return Fail(commit, errno, "closing");
  return true;  // the original stays open until it is renamed over
}

bool StagedRewrite::StillAsChecked(Commit& commit) {
  const std::string change = ChangedSinceChecked(target, creating, checked);
  if (change.empty()) return true;
  Abandon();
  commit.outcome = WriteOutcome::Failed;
  commit.record = LeftUnchangedSinceRead(named, change);
  return false;
}

bool StagedRewrite::RenameFailed(Commit& commit, int error) {
  if (notes && !creating) Note(notes, WithdrawnNote());  // as it was
  return Fail(commit, error, "renaming");
}

bool StagedRewrite::LeftUnchanged(Commit& commit, const std::string& record) {
  if (notes && !creating) Note(notes, WithdrawnNote());  // as it was
  Abandon();
  commit.outcome = WriteOutcome::Failed;
  commit.record = record;
  return false;
}

bool StagedRewrite::LeaseOriginal(Commit& commit) {
  if (creating || check_fd_writes) return true;
  using Lease = platform::FileLease;
  if (lease_.Take(check_fd, Lease::Kind::kRead, checked.id.device) != Lease::Taken::kOpenElsewhere)
    return true;
  return LeftUnchanged(commit, named + " is open in another program; it was left unchanged");
}

bool StagedRewrite::Rename(Commit& commit) {
  local_ = creating || platform::OnLocalFileSystem(check_fd, checked.id.device);
  // From here to the proof after the rename, another program's open for
  // writing waits (where the file system grants a lease).
  if (!LeaseOriginal(commit)) return false;
  // The last check: every flush of the batch, and the notes, are behind it.
  if (const std::string change = ChangedSinceChecked(target, creating, checked); !change.empty()) {
    return LeftUnchanged(commit, LeftUnchangedSinceRead(named, change));
  }
  platform::FileOps& ops = platform::Ops();
  std::string displaced;  // where the original stays at hand, or "" where nothing holds it
  if (creating) {
    // Never over a file another program has made there since.
    const int placed = ops.RenameNoReplace(temporary.c_str(), target.c_str());
    if (placed != 0 && errno == EEXIST) {
      return LeftUnchanged(commit,
                           LeftUnchangedSinceRead(named, "another file has taken its place"));
    }
    if (placed != 0) return RenameFailed(commit, errno);
  } else if (ops.Rename(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) == 0) {
    displaced = temporary;  // the original, now under the temporary's name
  } else if (platform::NoRenameFlagsHere(errno)) {
    displaced = HoldOriginal();
    if (!displaced.empty()) HoldByItsSecondName(displaced);
    // Nothing here swaps two names at once: right before the rename, the
    // path must still name the file that was read, or a file saved over it
    // (or its deletion) since would be lost to the rename.
    if (const std::string change = PathChange(displaced.empty() ? 0 : 1); !change.empty()) {
      Drop(displaced);
      return LeftUnchanged(commit, LeftUnchangedSinceRead(named, change));
    }
    // Where no second name can hold it (FAT), an original found changed
    // after the rename could only be copied aside: its content is proved
    // first, so that a change made before this moment leaves it in place.
    if (displaced.empty() && ProvedByContent() && !HoldsWhatWasRead("")) {
      return LeftUnchanged(commit, LeftUnchangedSinceRead(named, "its content differs"));
    }
    if (ops.Rename(temporary.c_str(), target.c_str()) != 0) {
      const int error = errno;
      Drop(displaced);
      return RenameFailed(commit, error);
    }
  } else if (errno == ENOENT) {
    return LeftUnchanged(commit, LeftUnchangedSinceRead(named, "it was deleted"));
  } else {
    return RenameFailed(commit, errno);
  }
  renamed_ = true;
  if (displaced != temporary) {
    ReleaseTemporary(temporary);
    temporary.clear();
  }
  const std::string change = creating ? std::string() : DisplacedChange(displaced);
  if (change.empty()) {
    CloseAll();
    Drop(displaced);
    return true;
  }
  // Back in its place before the lease goes, so that whoever waits to
  // write the original opens it where it was.
  const bool written_over = !PutBack(commit, change, displaced);
  CloseAll();
  return written_over;
}

std::string StagedRewrite::HoldOriginal() {
  const std::string folder = platform::FolderToOpen(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string hold = platform::JoinPath(folder, UniqueName(kTemporaryPrefix));
    HoldTemporary(hold);
    if (platform::Ops().Link(target.c_str(), hold.c_str()) == 0) return hold;
    ReleaseTemporary(hold);
    if (errno != EEXIST) break;
  }
  return "";
}

void StagedRewrite::HoldByItsSecondName(const std::string& hold) {
  if (check_fd < 0 || lease_.held() || platform::OnLocalFileSystem(check_fd, checked.id.device)) {
    return;
  }
  const int there = platform::Ops().Open(hold.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (there < 0) return;
  platform::FileStatus held;
  if (!platform::StatOpenFile(there, held) || held.id != checked.id) {
    CloseQuietly(there);  // the original stays held by the descriptor it was checked through
    return;
  }
  CloseQuietly(check_fd);
  check_fd = there;
  check_fd_writes = false;
}

std::string StagedRewrite::PathChange(uint32_t held) {
  if (held == 0) return ChangedSinceChecked(target, false, checked);
  platform::FileStatus now;
  if (!platform::StatPathNoFollow(target, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  // Only where a proof by content is at hand: it is what tells then.
  if (now.id == checked.id && now.links == checked.links && read_digest &&
      !platform::OnLocalFileSystem(check_fd, checked.id.device)) {
    names_counted_ = false;
  }
  // The second link changed its change time: the rest tells instead.
  return HowItChanged(checked, now,
                      {.change_time = false,
                       .attributes = true,
                       .links = checked.links + (names_counted_ ? held : 0)});
}

void StagedRewrite::Drop(const std::string& path) {
  if (path.empty()) return;
  platform::Ops().Unlink(path.c_str());
  ReleaseTemporary(path);
  if (path == temporary) temporary.clear();
}

std::string StagedRewrite::DisplacedChange(const std::string& displaced) {
  // The rename displaced whatever the path named at that moment: a file
  // another program saved over the original just before is not the one read.
  if (!displaced.empty()) {
    platform::FileStatus there;
    if (!platform::StatPathNoFollow(displaced, there)) {
      return "it can no longer be queried: " + platform::Reason(errno);
    }
    // Where names go uncounted, each name shows an identity of its own:
    // the content proves it below.
    if (there.id != checked.id && names_counted_) return "another file has taken its place";
  }
  // Asked through the descriptor, not the name: on a FUSE mount each name
  // of a file is a node of its own, whose status can lag behind.
  platform::FileStatus now;
  if (!platform::StatOpenFile(check_fd, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  // fusefat shows a file it renamed away at a modification time of the
  // rename's own (in FAT's 2 s steps): where nothing else moved, the
  // content tells whether anyone wrote it.
  const bool time_moved = now.modified != checked.modified;
  now.modified = checked.modified;
  // Its change time moved with the rename itself: it tells nothing here.
  // The names it has now: one less where nothing holds it.
  uint32_t links = !names_counted_     ? now.links
                   : displaced.empty() ? checked.links - 1
                                       : checked.links;
  // More: a FUSE mount keeps a file renamed over while open (by this
  // process's descriptor where it could not be moved to a second name, or
  // by another program's) under a hidden name of its own, which is no
  // program's link.
  if (now.links > links && !local_) {
    links += platform::HiddenNamesOf(platform::FolderToOpen(target), checked.id);
  }
  if (const std::string change =
          HowItChanged(checked, now, {.change_time = false, .attributes = true, .links = links});
      !change.empty()) {
    return change;
  }
  // A break of the lease: another program is opening the original to write
  // it, and waits until the lease is given up.
  if (lease_.held() && !lease_.Unbroken()) return "another program is opening it to write";
  constexpr const char* kTimeMoved = "its modification time differs";
  if (!time_moved && !ProvedByContent()) return "";
  const std::optional<ContentDigest> now_digest = DigestOfOriginal(displaced);
  if (!now_digest) return time_moved ? kTimeMoved : "";
  return *now_digest != *read_digest ? "its content differs" : "";
}

bool StagedRewrite::ProvedByContent() const {
  // Where no lease holds every writer (FUSE, network), a write that keeps
  // the size and sets the time back between the last check and the rename
  // shows in nothing else.
  return read_digest && (times_may_hide || !names_counted_ || !local_);
}

std::optional<ContentDigest> StagedRewrite::DigestOfOriginal(const std::string& displaced) const {
  if (!read_digest) return std::nullopt;
  // Read through the checked descriptor where it reads (the one the lease
  // is on), from its start. Not on a FUSE or network file system: there a
  // driver may read a file renamed away wrongly through a descriptor
  // opened before the rename (fusefat answers zeros), and a fresh open
  // asks it by the name it has now. Where it cannot be read again, its
  // size and time are all there is to go by.
  std::optional<ContentDigest> digest;
  if (!check_fd_writes && local_) digest = DigestOfOpenFile(check_fd);
  if (!digest) {
    if (const int in = ReopenForReading(check_fd, displaced); in >= 0) {
      digest = DigestOfOpenFile(in);
      CloseQuietly(in);
    }
  }
  return digest;
}

bool StagedRewrite::HoldsWhatWasRead(const std::string& displaced) const {
  const std::optional<ContentDigest> digest = DigestOfOriginal(displaced);
  return !digest || *digest == *read_digest;
}

bool StagedRewrite::PutBack(Commit& commit, const std::string& change,
                            const std::string& displaced) {
  platform::FileOps& ops = platform::Ops();
  const std::string changed = ChangedSinceRead(named, change);
  const bool exchanged = !displaced.empty() && displaced == temporary;
  if (exchanged) {
    if (ops.Rename(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) == 0) {
      const std::string kept = DropOrKeepNewContent();
      commit.outcome = WriteOutcome::Failed;
      commit.record = changed + "; it was left unchanged";
      if (!kept.empty()) {
        commit.record += " (what was written to its new content meanwhile is kept in " + kept + ")";
      }
      return true;
    }
  } else if (!displaced.empty()) {
    // Only over the new content as it was written: a write to it since
    // would be lost.
    if (AsWritten(target) && ops.Rename(displaced.c_str(), target.c_str()) == 0) {
      ReleaseTemporary(displaced);
      commit.outcome = WriteOutcome::Failed;
      commit.record = changed + "; it was left unchanged";
      return true;
    }
  }
  // The new content stays; what the file held goes beside it.
  std::string kept = displaced.empty() ? std::string() : KeepUnderOwnName(displaced);
  if (kept.empty()) {
    kept = CopyDisplaced(displaced);
    if (!kept.empty()) Drop(displaced);
  }
  commit.outcome = WriteOutcome::Written;
  commit.record =
      changed + "; its new content was written, and what it held " +
      (kept.empty() ? "could not be kept: " + platform::Reason(errno) : "is kept in " + kept);
  return false;
}

bool StagedRewrite::AsWritten(const std::string& path) const {
  platform::FileStatus now;
  return platform::StatPathNoFollow(path, now) && now.id == written.id &&
         now.size == written.size && now.modified == written.modified;
}

std::string StagedRewrite::DropOrKeepNewContent() {
  if (AsWritten(temporary)) {
    Drop(temporary);
    return "";
  }
  return KeepUnderOwnName(temporary);
}

std::string StagedRewrite::KeepUnderOwnName(const std::string& path) {
  // A fresh name of its own first, so that nothing is renamed over.
  std::string kept;
  const int placeholder = OpenTemporary(platform::FolderToOpen(target), kKeptPrefix, 0600, kept);
  if (placeholder < 0) return "";
  CloseQuietly(placeholder);
  if (platform::Ops().Rename(path.c_str(), kept.c_str()) != 0) {
    const int error = errno;
    platform::Ops().Unlink(kept.c_str());
    errno = error;
    return "";
  }
  ReleaseTemporary(path);
  if (path == temporary) temporary.clear();
  return kept;
}

std::string StagedRewrite::CopyDisplaced(const std::string& displaced) {
  const int in = ReopenForReading(check_fd, displaced);
  if (in < 0) return "";
  std::string kept;
  const int out = OpenTemporary(platform::FolderToOpen(target), kKeptPrefix, 0600, kept);
  bool copied = out >= 0;
  if (copied) {
    copied = platform::ReadBlocks(in, [&](std::string_view bytes) {
      return platform::WriteAll(out, bytes.data(), bytes.size());
    });
    copied = copied && platform::Ops().Fsync(out) == 0;
    const int error = errno;
    copied = platform::Ops().Close(out) == 0 && copied;
    if (!copied) {
      platform::Ops().Unlink(kept.c_str());
      errno = error;
    }
  }
  CloseQuietly(in);
  return copied ? kept : "";
}

void StagedRewrite::Written(Commit& commit) const {
  commit.outcome = WriteOutcome::Written;
  commit.after = written.id;
}

}  // namespace tenvik::writers
