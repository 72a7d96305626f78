#include "writers/safe_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "bridge/error_log.h"
#include "platform/file_lease.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/file_system_ways.h"
#include "platform/paths.h"
#include "writers/file_attributes.h"
#include "writers/file_change.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"
#include "writers/in_place/in_place_rewrite.h"
#include "writers/link_target.h"

namespace tenvik::writers {

namespace {

constexpr const char* kOpening = "Opening file for writing";
constexpr const char* kChecking = "Checking file before writing";
constexpr const char* kWriting = "Writing file";

// Flushes the temporary, renames it over the original (once its safe copy
// is durable and the file found unchanged, up to the rename) and flushes
// the folder; any failure leaves the original whole.
Commit FinishRewrite(StagedRewrite& job, const std::function<bool()>& copy_ready) {
  Commit commit;
  if (!job.Flush(commit)) return commit;
  if (copy_ready && !copy_ready()) {
    job.Abandon();
    commit.copy_missing = true;
    return commit;
  }
  if (job.notes && !Note(job.notes, ExactNoteOf(job.written, job.digest))) {
    job.Fail(commit, errno, "noting its new state for undo");
    return commit;
  }
  const bool written = job.Rename(commit);
  // An original put back is made durable like new content.
  const bool folder_flushed = !job.renamed() || SyncFolderOf(job.target);
  if (!written) return commit;
  if (!folder_flushed) commit.folder_record = FolderNotFlushed(job.named);
  job.Written(commit);
  return commit;
}

bool CannotMakeFilesThere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

class Rewrite {
 public:
  Rewrite(const SafeWriteRequest& request, const ContentProducer& produce)
      : request_(request), produce_(produce) {}
  ~Rewrite() {
    if (check_fd_ >= 0) CloseQuietly(check_fd_);
  }
  WriteResult Run();

 private:
  WriteResult ViaTemporary(bool creating);
  WriteResult InPlace();
  bool Produce(OutputSink& sink);
  // The file holds the bytes the new content was made from, read afresh;
  // false where there is no digest of them to prove it by.
  bool HoldsWhatWasRead() const;
  // The file read, still at the path with more than one name when it was
  // looked at (`there`), has become another with one name as it was opened
  // for writing, at the same modification time: an overlay's copy-up of a
  // file its lower layer keeps under more names than one.
  bool SplitFromItsOtherNames(const platform::FileStatus& there) const;
  // Where the file system keeps no owners or no permission bits, the
  // temporary cannot be given the original's, nor needs them when it has
  // them already. False with errno set when it lacks them.
  bool SameWithout(int fd, int error) const;
  WriteResult Fail(const std::string& message, const char* context);
  WriteResult Done(WriteOutcome outcome) {
    result_.outcome = outcome;
    return result_;
  }
  std::string Named() const { return request_.path; }

  const SafeWriteRequest& request_;
  const ContentProducer& produce_;
  std::string target_;  // the file itself, links followed
  int check_fd_ = -1;
  platform::FileStatus status_;
  WriteResult result_;
};

WriteResult Rewrite::Fail(const std::string& message, const char* context) {
  LogError(message.c_str(), context, request_.routine);
  return Done(WriteOutcome::Failed);
}

WriteResult Rewrite::Run() {
  if (request_.only_where_missing) {
    target_ = request_.path;
    platform::FileStatus there;
    if (platform::StatPathNoFollow(target_, there)) {
      return Fail(LeftUnchangedSinceRead(Named(), "another file has taken its place"), kChecking);
    }
    if (errno != ENOENT)
      return Fail(Named() + " could not be opened: " + platform::Reason(errno), kOpening);
    return ViaTemporary(true);
  }
  // The file itself, links followed; `found` is empty where none stands there.
  std::optional<platform::FileStatus> found;
  if (!FollowLinks(request_.path, target_, found))
    return Fail(Named() + " could not be opened: " + platform::Reason(errno), kOpening);
  if (!found) {
    if (request_.create_missing) return ViaTemporary(true);
    return Fail(Named() + " could not be opened: " + platform::Reason(ENOENT), kOpening);
  }
  if (!found->IsRegular()) {
    return Fail(Named() + " could not be opened: it is not a regular file", kOpening);
  }
  // Opening for writing, without truncating, is the test that the process
  // may change the file: a rename would ignore the file's own mode.
  check_fd_ = platform::Ops().Open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (check_fd_ < 0 || !platform::StatOpenFile(check_fd_, status_)) {
    return Fail(Named() + " could not be opened: " + platform::Reason(errno), kOpening);
  }
  result_.before = result_.after = status_.id;
  if (request_.expected_size && *request_.expected_size != status_.size) {
    return Fail(
        LeftUnchangedSinceRead(Named(), std::to_string(status_.size) + " bytes instead of " +
                                            std::to_string(*request_.expected_size)),
        kChecking);
  }
  if (request_.expected_stamp) {
    // A change time moved alone on an overlay mount may be its own doing:
    // it copies a file of its lower layer up, at a new change time, as it
    // is first opened for writing (the open just made). A file with a
    // second name in that layer comes up as a file of its own, with one
    // name. What the file holds tells whether anything changed.
    if (const char* change = ChangeSince(*request_.expected_stamp, status_.stamp());
        change != nullptr) {
      const bool split = SplitFromItsOtherNames(*found);
      const bool copied_up =
          (split || OnlyTheChangeTimeMoved(*request_.expected_stamp, status_.stamp())) &&
          platform::CopiedUpAtItsFirstOpenForWriting(check_fd_) && HoldsWhatWasRead();
      if (!copied_up) return Fail(LeftUnchangedSinceRead(Named(), change), kChecking);
      if (split) {
        // Known by the identity it was read under, as its safe copy is and
        // its other names still are: a later visit of them waits for this
        // file's commit, and then copies and replaces them on their own.
        result_.before = request_.expected_stamp->id;
        LogError((Named() +
                  " had another name in the overlay's lower layer, which the overlay keeps apart "
                  "from it once it is written: that name still holds the earlier content")
                     .c_str(),
                 kChecking, request_.routine);
      }
    }
  }
  if (status_.links > 1) return InPlace();
  return ViaTemporary(false);
}

WriteResult Rewrite::InPlace() {
  InPlaceFile file{target_, check_fd_, status_};
  check_fd_ = -1;
  const ContentProducer guarded = [this](OutputSink& sink) { return Produce(sink); };
  return RewriteInPlace(request_, guarded, std::move(file), result_);
}

bool Rewrite::HoldsWhatWasRead() const {
  const std::optional<ContentDigest> read = request_.DigestAsRead();
  if (!read) return false;
  const int in = platform::Ops().Reopen(check_fd_, target_, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (in < 0) return false;
  const std::optional<ContentDigest> now = DigestOfOpenFile(in);
  CloseQuietly(in);
  return now && *now == *read;
}

bool Rewrite::SplitFromItsOtherNames(const platform::FileStatus& there) const {
  const platform::FileStamp& read = *request_.expected_stamp;
  return there.id == read.id && there.links > 1 && status_.id != read.id && status_.links == 1 &&
         status_.modified == read.modified;
}

bool Rewrite::SameWithout(int fd, int error) const {
  platform::FileStatus made;
  if (!platform::NoOwnersOrModesHere(error) || !platform::StatOpenFile(fd, made)) {
    errno = error;
    return false;
  }
  if (made.owner == status_.owner && made.group == status_.group &&
      (made.mode & 07777) == (status_.mode & 07777)) {
    return true;
  }
  errno = error;
  return false;
}

WriteResult Rewrite::ViaTemporary(bool creating) {
  platform::FileOps& ops = platform::Ops();
  const std::string folder = platform::FolderToOpen(target_);
  SweepLeftTemporaries(folder);
  std::string temporary;
  int fd = OpenTemporary(folder, kTemporaryPrefix, 0600, temporary);
  if (fd < 0) {
    if (!creating && CannotMakeFilesThere(errno)) return InPlace();
    return Fail(Named() + " could not be written: " + platform::Reason(errno) +
                    " (making a temporary file); it was left unchanged",
                kWriting);
  }
  auto abandon = [&](int error, const char* step) {
    if (fd >= 0) CloseQuietly(fd);
    ops.Unlink(temporary.c_str());
    return Fail(Named() + " could not be written: " + platform::Reason(error) + " (" + step +
                    "); it was left unchanged",
                kWriting);
  };
  if (!creating && ops.Fchown(fd, status_.owner, status_.group) != 0) {
    const int error = errno;
    if (error != EPERM && !platform::NoOwnersOrModesHere(error)) {
      return abandon(error, "giving the owner back");
    }
    // A file system without owners (a FAT or FUSE mount) gives every file
    // the same one: a rename then changes nothing.
    if (!platform::NoOwnersOrModesHere(error) || !SameWithout(fd, error)) {
      CloseQuietly(fd);
      ops.Unlink(temporary.c_str());
      return InPlace();  // a rename would hand the file to another owner
    }
  }
  // Before the mode: an access list sets the group bits, the mode then
  // gives back the exact ones.
  if (!creating && !CopyExtendedAttributes(check_fd_, fd)) {
    CloseQuietly(fd);
    ops.Unlink(temporary.c_str());
    return InPlace();  // a rename would drop what could not be copied
  }
  const mode_t mode = creating ? request_.create_mode : (status_.mode & 07777);
  if (ops.Fchmod(fd, mode) != 0) {
    const int error = errno;
    if (creating ? !platform::NoOwnersOrModesHere(error) : !SameWithout(fd, error)) {
      return abandon(error, "setting its permissions");
    }
  }

  OutputSink sink(fd);
  if (request_.notes) sink.KeepDigest();  // what undo later proves the file by
  const bool complete = Produce(sink);
  if (sink.failed()) return abandon(sink.error(), "writing");
  if (!complete) {
    CloseQuietly(fd);
    ops.Unlink(temporary.c_str());
    return Done(WriteOutcome::Cancelled);
  }
  // The file's new identity carries its safe copy on to later visits of it.
  platform::FileStatus written;
  if (!platform::StatOpenFile(fd, written)) return abandon(errno, "checking the new file");
  result_.after = written.id;
  auto job = std::make_shared<StagedRewrite>();
  job->fd = fd;
  // Read only from here: a read lease cannot be had on a file open for writing.
  job->check_fd =
      creating ? -1 : platform::Ops().Reopen(check_fd_, target_, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (job->check_fd >= 0) {
    CloseQuietly(check_fd_);
  } else {
    job->check_fd = check_fd_;
    job->check_fd_writes = !creating;
  }
  job->temporary = temporary;
  job->target = target_;
  job->named = Named();
  job->creating = creating;
  job->checked = status_;
  job->written = written;
  job->digest = sink.digest().value_or(ContentDigest{});
  job->notes = request_.notes;
  // Only where the times might not show a later write, or the file system's
  // status might not tell the file: a digest costs a pass over the bytes,
  // and reading them again after the rename another.
  job->times_may_hide = !creating && TimesMayHideAWrite(status_);
  const bool elsewhere =
      !creating && !platform::OnLocalFileSystem(job->check_fd, status_.id.device);
  if (job->times_may_hide || elsewhere) job->read_digest = request_.DigestAsRead();
  // A caller that holds no digest of what it read (the undo store's own
  // list): there, the file's content as checked.
  if (elsewhere && !job->read_digest && !job->check_fd_writes) {
    job->read_digest = DigestOfOpenFile(job->check_fd);
  }
  check_fd_ = -1;
  if (request_.stage != nullptr) {
    HoldTemporary(temporary);  // the sweep leaves it alone until it is committed
    *request_.stage = std::move(job);
    return Done(WriteOutcome::Pending);
  }
  const Commit commit = FinishRewrite(*job, request_.copy_ready);
  RecordCommit(commit, request_.routine);
  result_.after = commit.after;
  result_.copy_missing = commit.copy_missing;
  return Done(commit.outcome);
}

// The whole new content, flushed; false when cancelled or failed. A producer
// that throws (an allocation) fails the sink, so the file is treated as on
// any failed write: the temporary file removed, or the content put back.
bool Rewrite::Produce(OutputSink& sink) {
  try {
    return produce_(sink) && sink.Flush();
  } catch (const std::bad_alloc&) {
    sink.Fail(ENOMEM);
  } catch (...) {
    sink.Fail(EIO);
  }
  return false;
}

}  // namespace

std::optional<ContentDigest> SafeWriteRequest::DigestAsRead() const {
  if (expected_digest || !current_content) return expected_digest;
  return DigestOf(*current_content);
}

WriteResult SafeRewrite(const SafeWriteRequest& request, const ContentProducer& produce) {
  return Rewrite(request, produce).Run();
}

void RecordCommit(const Commit& commit, const char* routine) {
  if (!commit.record.empty()) LogError(commit.record.c_str(), kWriting, routine);
  if (!commit.folder_record.empty()) {
    LogErrorNoThrow(commit.folder_record.c_str(), kFlushingFolder, routine);
  }
}

}  // namespace tenvik::writers
