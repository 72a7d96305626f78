#include "writers/safe_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "writers/file_attributes.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"
#include "writers/link_target.h"
#include "writers/private_copy.h"

namespace tenvik::writers {

namespace {

constexpr const char* kOpening = "Opening file for writing";
constexpr const char* kChecking = "Checking file before writing";
constexpr const char* kWriting = "Writing file";
constexpr const char* kCopying = "Copying file before writing";
constexpr const char* kWritingInPlace = "Writing file in place";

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
  if (!job.StillAsChecked(commit)) return commit;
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

bool CannotMakeFilesThere(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

class Rewrite {
 public:
  Rewrite(const SafeWriteRequest& request, const ContentProducer& produce)
      : request_(request), produce_(produce) {}
  ~Rewrite() {
    if (check_fd_ >= 0) CloseQuietly(check_fd_);
  }
  WriteResult Run();

 private:
  bool ResolveTarget();
  WriteResult ViaTemporary(bool creating);
  WriteResult InPlace();
  bool Produce(OutputSink& sink);
  // The private copies of a file rewritten in place without a safe copy;
  // false (the result set) when the file is left unchanged.
  bool MakePrivateCopies();
  bool PutBack(const std::string& copy);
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
  std::optional<PrivateCopy> private_copy_;
};

WriteResult Rewrite::Fail(const std::string& message, const char* context) {
  LogError(message.c_str(), context, request_.routine);
  return Done(WriteOutcome::Failed);
}

bool Rewrite::ResolveTarget() {
  std::optional<platform::FileStatus> existing;  // a missing file is decided later
  return FollowLinks(request_.path, target_, existing);
}

WriteResult Rewrite::Run() {
  if (!ResolveTarget()) return Fail(Named() + " could not be opened: " + platform::Reason(errno), kOpening);
  platform::FileStatus found;
  if (!platform::StatPathNoFollow(target_, found)) {
    if (errno == ENOENT && request_.create_missing) return ViaTemporary(true);
    return Fail(Named() + " could not be opened: " + platform::Reason(errno), kOpening);
  }
  if (!found.IsRegular()) {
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
    return Fail(Named() + " has changed since it was read (" + std::to_string(status_.size) +
                    " bytes instead of " + std::to_string(*request_.expected_size) +
                    "); it was left unchanged",
                kChecking);
  }
  if (request_.expected_stamp) {
    if (const char* change = ChangeSince(*request_.expected_stamp, status_.stamp())) {
      return Fail(Named() + " has changed since it was read (" + change +
                      "); it was left unchanged",
                  kChecking);
    }
  }
  if (status_.links > 1) return InPlace();
  return ViaTemporary(false);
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
    if (error != EPERM) return abandon(error, "giving the owner back");
    CloseQuietly(fd);
    ops.Unlink(temporary.c_str());
    return InPlace();  // a rename would hand the file to another owner
  }
  // Before the mode: an access list sets the group bits, the mode then
  // gives back the exact ones.
  if (!creating && !CopyExtendedAttributes(check_fd_, fd)) {
    CloseQuietly(fd);
    ops.Unlink(temporary.c_str());
    return InPlace();  // a rename would drop what could not be copied
  }
  const mode_t mode = creating ? request_.create_mode : (status_.mode & 07777);
  if (ops.Fchmod(fd, mode) != 0) return abandon(errno, "setting its permissions");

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
  job->check_fd = check_fd_;
  job->temporary = temporary;
  job->target = target_;
  job->named = Named();
  job->creating = creating;
  job->checked = status_;
  job->written = written;
  job->digest = sink.digest().value_or(ContentDigest{});
  job->notes = request_.notes;
  // Only where the times might not show a later write: a digest costs a pass
  // over the bytes, and reading them again after the rename another.
  if (request_.current_content && TimesMayHideAWrite(status_.modified)) {
    job->read_digest = DigestOf(*request_.current_content);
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

WriteResult Rewrite::InPlace() {
  platform::FileOps& ops = platform::Ops();
  result_.in_place = true;
  if (request_.copy_ready && !request_.copy_ready()) {
    result_.copy_missing = true;
    return Done(WriteOutcome::Failed);
  }
  const std::string safe_copy = request_.existing_copy ? request_.existing_copy(status_.id) : "";
  ContentProducer content = [this](OutputSink& sink) { return Produce(sink); };
  // The new content's, when it is written beside the copy first.
  std::optional<ContentDigest> new_digest;
  uint64_t new_size = 0;
  if (!request_.private_copy_folder.empty()) {
    // With a safe copy too: it holds the file as the run found it, which an
    // earlier change of this run may have left behind, and only the private
    // copies tell a crash's recovery what this write leaves.
    if (!MakePrivateCopies()) return result_;
    new_digest = private_copy_->new_digest;
    new_size = private_copy_->new_size;
    content = [new_content = private_copy_->new_content](OutputSink& sink) {
      if (!StreamFile(new_content, sink) && !sink.failed()) sink.Fail(errno);
      return true;
    };
  } else if (safe_copy.empty()) {
    return Fail(Named() + " must be rewritten in place and there is no folder for its copy;" +
                    " it was left unchanged",
                kCopying);
  }
  if (request_.notes && !Note(request_.notes, InPlaceNoteOf(status_, new_size, new_digest))) {
    const int error = errno;
    if (private_copy_) RemovePrivateCopy(*private_copy_);
    private_copy_.reset();
    return Fail(Named() + " could not be written in place: " + platform::Reason(error) +
                    " (noting it for undo); it was left unchanged",
                kWritingInPlace);
  }
  // Where the content stays should the write fail and its put-back too.
  const std::string copy = safe_copy.empty() ? private_copy_->copy : safe_copy;

  OutputSink sink(check_fd_);
  if (request_.notes && !new_digest) sink.KeepDigest();
  const bool complete = content(sink) && sink.Flush();
  int error = 0;
  const char* step = nullptr;
  if (sink.failed()) {
    error = sink.error();
    step = "writing";
  } else if (complete && ops.Ftruncate(check_fd_, static_cast<off_t>(sink.total())) != 0) {
    error = errno;
    step = "truncating";
  } else if (complete && ops.Fsync(check_fd_) != 0) {
    error = errno;
    step = "flushing";
  }
  const int fd = check_fd_;
  check_fd_ = -1;
  if (step == nullptr && complete) {
    platform::FileStatus after;
    const bool stated = request_.notes && platform::StatOpenFile(fd, after);
    if (ops.Close(fd) == 0) {
      // What undo may put its copy back over; should this fail, the note
      // that the file was being written in place still proves it the run's.
      if (stated)
        Note(request_.notes, ExactNoteOf(after, new_digest ? *new_digest : *sink.digest()));
      if (private_copy_) FinishPrivateCopy(*private_copy_);
      private_copy_.reset();
      return Done(WriteOutcome::Written);
    }
    error = errno;
    step = "closing";
  } else {
    CloseQuietly(fd);
  }

  const bool restored = PutBack(private_copy_ ? private_copy_->copy : safe_copy);
  if (restored) {
    if (private_copy_) RemovePrivateCopy(*private_copy_);
    private_copy_.reset();
    if (request_.notes) Note(request_.notes, WithdrawnNote());  // as it was
  } else {
    // Its copies and record stay, as a crash leaves them: the next run,
    // SetUndoFile or Undo puts the file back. Its safe copy stays too.
    result_.left_torn = true;
  }
  if (step == nullptr && restored) return Done(WriteOutcome::Cancelled);
  std::string message = Named() + " could not be written in place: " +
                        (step != nullptr ? platform::Reason(error) + " (" + step + ")" : "cancelled");
  message += restored ? "; its content was put back"
                      : "; its content could not be put back, a copy of it is kept in " + copy;
  return Fail(message, kWritingInPlace);
}

bool Rewrite::MakePrivateCopies() {
  // Its earlier and its new content both wait in the undo folder before the
  // file is touched, so that a crash half-way is put back by the next run,
  // and only a crash half-way.
  PrivateCopy made;
  if (!MakePrivateCopy(request_.private_copy_folder, target_, status_, made)) {
    Fail(Named() + " could not be copied before it is rewritten in place: " +
             platform::Reason(errno) + "; it was left unchanged",
         kCopying);
    return false;
  }
  bool cancelled = false;
  if (!WriteNewContent(made, [this](OutputSink& sink) { return Produce(sink); }, cancelled)) {
    const int error = errno;
    RemovePrivateCopy(made);
    if (cancelled) {
      Done(WriteOutcome::Cancelled);
      return false;
    }
    Fail(Named() + " could not be written in place: " + platform::Reason(error) +
             " (writing its new content beside its copy); it was left unchanged",
         kWritingInPlace);
    return false;
  }
  if (!RecordRewrite(made, target_, status_.id)) {
    const int error = errno;
    RemovePrivateCopy(made);
    Fail(Named() + " could not be copied before it is rewritten in place: " +
             platform::Reason(error) + " (recording its copy and flushing its folder)" +
             "; it was left unchanged",
         kCopying);
    return false;
  }
  private_copy_ = std::move(made);
  return true;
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

bool Rewrite::PutBack(const std::string& copy) {
  const int fd = platform::Ops().Open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  // Its time too: the file is as it was.
  return RefillOpenFile(
      fd,
      [&](OutputSink& sink) {
        return request_.current_content ? sink.Put(*request_.current_content)
                                        : StreamFile(copy, sink);
      },
      &status_.modified);
}

}  // namespace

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
