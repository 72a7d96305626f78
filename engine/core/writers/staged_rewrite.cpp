#include "writers/staged_rewrite.h"

#include <cerrno>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "writers/file_copy.h"
#include "writers/own_names.h"

namespace tenvik::writers {

namespace {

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
  if (now.size != checked.size) {
    return std::to_string(now.size) + " bytes instead of " + std::to_string(checked.size);
  }
  const char* change = ChangeSince(checked.stamp(), now.stamp());
  return change != nullptr ? change : "";
}

}  // namespace

const char* ChangeSince(const platform::FileStamp& read, const platform::FileStamp& now) {
  if (read.id != now.id) return "another file has taken its place";
  if (read.modified != now.modified) return "its modification time differs";
  if (read.changed != now.changed) {
    return "its change time differs: it was written to or its attributes changed";
  }
  return nullptr;
}

StagedRewrite::~StagedRewrite() {
  CloseAll();
  if (!renamed_ && !temporary.empty()) Abandon();
}

void StagedRewrite::CloseAll() {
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
  CloseAll();
  return true;
}

bool StagedRewrite::StillAsChecked(Commit& commit) {
  const std::string change = ChangedSinceChecked(target, creating, checked);
  if (change.empty()) return true;
  Abandon();
  commit.outcome = WriteOutcome::Failed;
  commit.record = named + " has changed since it was read (" + change + "); it was left unchanged";
  return false;
}

bool StagedRewrite::Rename(Commit& commit) {
  if (platform::Ops().Rename(temporary.c_str(), target.c_str()) == 0) {
    renamed_ = true;
    ReleaseTemporary(temporary);
    return true;
  }
  const int error = errno;
  if (notes && !creating) Note(notes, WithdrawnNote());  // as it was
  return Fail(commit, error, "renaming");
}

void StagedRewrite::Written(Commit& commit) const {
  commit.outcome = WriteOutcome::Written;
  commit.after = written.id;
}

}  // namespace tenvik::writers
