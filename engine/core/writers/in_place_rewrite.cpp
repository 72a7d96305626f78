#include "writers/in_place_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "bridge/error_log.h"
#include "platform/file_lease.h"
#include "platform/file_ops.h"
#include "writers/file_copy.h"
#include "writers/private_copy.h"
#include "writers/staged_rewrite.h"

namespace tenvik::writers {

namespace {

constexpr const char* kChecking = "Checking file before writing";
constexpr const char* kCopying = "Copying file before writing";
constexpr const char* kWritingInPlace = "Writing file in place";

class InPlaceRewrite {
 public:
  InPlaceRewrite(const SafeWriteRequest& request, const ContentProducer& produce, InPlaceFile file,
                 WriteResult result)
      : request_(request), produce_(produce), file_(std::move(file)), result_(result) {}
  ~InPlaceRewrite() { CloseFile(); }
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;
  WriteResult Run();

 private:
  // The private copies of the file; false (the result set) when the file
  // is left unchanged.
  bool MakePrivateCopies();
  // The file opened for reading too, under the write lease, and found as it
  // was read; false (the result set) when it is left unchanged.
  bool TakeOver();
  // How the file differs from when it was read, or "".
  std::string ChangeSinceRead();
  // How the file differs from `size` bytes of the digest `digest`, or "".
  std::string DiffersFrom(uint64_t size, const ContentDigest& digest);
  // The digest of the whole file, read through its descriptor.
  std::optional<ContentDigest> DigestNow();
  // The write finished and another program wrote to the file meanwhile.
  WriteResult ChangedWhileWritten(const std::string& how, const std::string& safe_copy);
  bool PutBack(const std::string& copy);
  // Left as it was: its copies removed, the note taken back.
  WriteResult LeftUnchanged(const std::string& message, const char* context);
  // The lease given up first: its descriptor's number may be taken again at once.
  void CloseFile();
  WriteResult Fail(const std::string& message, const char* context);
  WriteResult Done(WriteOutcome outcome) {
    result_.outcome = outcome;
    return result_;
  }
  const std::string& Named() const { return request_.path; }

  const SafeWriteRequest& request_;
  const ContentProducer& produce_;
  InPlaceFile file_;
  WriteResult result_;
  std::optional<PrivateCopy> private_copy_;
  bool noted_ = false;  // the in-place note was made
  platform::FileLease lease_;
  bool leased_ = false;  // a lease was taken (it may have been broken since)
};

WriteResult InPlaceRewrite::Fail(const std::string& message, const char* context) {
  LogError(message.c_str(), context, request_.routine);
  return Done(WriteOutcome::Failed);
}

void InPlaceRewrite::CloseFile() {
  lease_.Release();
  if (file_.fd >= 0) CloseQuietly(file_.fd);
  file_.fd = -1;
}

WriteResult InPlaceRewrite::LeftUnchanged(const std::string& message, const char* context) {
  if (private_copy_) RemovePrivateCopy(*private_copy_);
  private_copy_.reset();
  if (noted_) Note(request_.notes, WithdrawnNote());  // as it was
  CloseFile();
  return Fail(message, context);
}

WriteResult InPlaceRewrite::Run() {
  platform::FileOps& ops = platform::Ops();
  result_.in_place = true;
  if (request_.copy_ready && !request_.copy_ready()) {
    result_.copy_missing = true;
    return Done(WriteOutcome::Failed);
  }
  const std::string safe_copy =
      request_.existing_copy ? request_.existing_copy(file_.status.id) : "";
  ContentProducer content = produce_;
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
  if (request_.notes && !Note(request_.notes, InPlaceNoteOf(file_.status, new_size, new_digest))) {
    const int error = errno;
    return LeftUnchanged(Named() + " could not be written in place: " + platform::Reason(error) +
                             " (noting it for undo); it was left unchanged",
                         kWritingInPlace);
  }
  noted_ = static_cast<bool>(request_.notes);
  if (!TakeOver()) return result_;
  // Where the content stays should the write fail and its put-back too.
  const std::string copy = safe_copy.empty() ? private_copy_->copy : safe_copy;

  OutputSink sink(file_.fd);
  // What proves the file after the write, where no lease kept others out.
  if (!new_digest) sink.KeepDigest();
  const bool complete = content(sink) && sink.Flush();
  int error = 0;
  const char* step = nullptr;
  if (sink.failed()) {
    error = sink.error();
    step = "writing";
  } else if (complete && ops.Ftruncate(file_.fd, static_cast<off_t>(sink.total())) != 0) {
    error = errno;
    step = "truncating";
  } else if (complete && ops.Fsync(file_.fd) != 0) {
    error = errno;
    step = "flushing";
  }
  if (step == nullptr && complete) {
    const ContentDigest digest = new_digest ? *new_digest : *sink.digest();
    // Without a lease that kept others out to the end, another program may
    // have written too.
    if (!lease_.KeptOthersOut()) {
      if (const std::string how = DiffersFrom(sink.total(), digest); !how.empty()) {
        return ChangedWhileWritten(how, copy);
      }
    }
    platform::FileStatus after;
    const bool stated = request_.notes && platform::StatOpenFile(file_.fd, after);
    lease_.Release();
    const int fd = file_.fd;
    file_.fd = -1;
    if (ops.Close(fd) == 0) {
      // What undo may put its copy back over; should this fail, the note
      // that the file was being written in place still proves it the run's.
      if (stated) Note(request_.notes, ExactNoteOf(after, digest));
      if (private_copy_) FinishPrivateCopy(*private_copy_);
      private_copy_.reset();
      return Done(WriteOutcome::Written);
    }
    error = errno;
    step = "closing";
  }

  // Another program let in by a lease taken away may have written since:
  // its bytes are not written over.
  const bool others_let_in = leased_ && lease_.held() && !lease_.KeptOthersOut();
  const bool restored = !others_let_in && PutBack(private_copy_ ? private_copy_->copy : safe_copy);
  CloseFile();
  if (restored) {
    if (private_copy_) RemovePrivateCopy(*private_copy_);
    private_copy_.reset();
    if (noted_) Note(request_.notes, WithdrawnNote());  // as it was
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

bool InPlaceRewrite::MakePrivateCopies() {
  // Its earlier and its new content both wait in the undo folder before the
  // file is touched, so that a crash half-way is put back by the next run,
  // and only a crash half-way.
  PrivateCopy made;
  if (!MakePrivateCopy(request_.private_copy_folder, file_.target, file_.status, made)) {
    Fail(Named() + " could not be copied before it is rewritten in place: " +
             platform::Reason(errno) + "; it was left unchanged",
         kCopying);
    return false;
  }
  bool cancelled = false;
  if (!WriteNewContent(made, produce_, cancelled)) {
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
  if (!RecordRewrite(made, file_.target, file_.status.id)) {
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

bool InPlaceRewrite::TakeOver() {
  // Read and written through one descriptor: a second open of the file
  // would break the lease taken on it.
  const int both = platform::Ops().Reopen(file_.fd, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (both < 0) {
    const int error = errno;
    LeftUnchanged(Named() + " could not be opened for reading and writing: " +
                      platform::Reason(error) + "; it was left unchanged",
                  kChecking);
    return false;
  }
  CloseQuietly(file_.fd);
  file_.fd = both;
  using Lease = platform::FileLease;
  const Lease::Taken taken = lease_.Take(file_.fd, Lease::Kind::kWrite);
  if (taken == Lease::Taken::kOpenElsewhere) {
    LeftUnchanged(Named() + " is open in another program; it was left unchanged", kChecking);
    return false;
  }
  leased_ = taken == Lease::Taken::kHeld;
  if (const std::string change = ChangeSinceRead(); !change.empty()) {
    LeftUnchanged(Named() + " has changed since it was read (" + change + "); it was left unchanged",
                  kChecking);
    return false;
  }
  return true;
}

std::optional<ContentDigest> InPlaceRewrite::DigestNow() {
  if (::lseek(file_.fd, 0, SEEK_SET) != 0) return std::nullopt;
  std::optional<ContentDigest> digest = DigestOfOpenFile(file_.fd);
  if (::lseek(file_.fd, 0, SEEK_SET) != 0) return std::nullopt;  // the write starts there
  return digest;
}

std::string InPlaceRewrite::ChangeSinceRead() {
  platform::FileStatus now;
  if (!platform::StatOpenFile(file_.fd, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  const platform::FileStatus& checked = file_.status;
  if (now.size != checked.size) {
    return std::to_string(now.size) + " bytes instead of " + std::to_string(checked.size);
  }
  if (const char* change = ChangeSince(checked.stamp(), now.stamp())) return change;
  // Where the times may not show a write made since, the content tells.
  if (!TimesMayHideAWrite(checked)) return "";
  const std::optional<ContentDigest> read = request_.DigestAsRead();
  if (!read) return "";
  const std::optional<ContentDigest> digest = DigestNow();
  if (!digest) return "it can no longer be read: " + platform::Reason(errno);
  return *digest != *read ? "its content differs" : "";
}

std::string InPlaceRewrite::DiffersFrom(uint64_t size, const ContentDigest& digest) {
  platform::FileStatus now;
  if (!platform::StatOpenFile(file_.fd, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  if (now.size != size) {
    return "it holds " + std::to_string(now.size) + " bytes, not the " + std::to_string(size) +
           " written";
  }
  const std::optional<ContentDigest> held = DigestNow();
  if (!held) return "it can no longer be read: " + platform::Reason(errno);
  return *held != digest ? "it holds other bytes than were written" : "";
}

WriteResult InPlaceRewrite::ChangedWhileWritten(const std::string& how,
                                                const std::string& safe_copy) {
  CloseFile();
  // What it holds is the other program's as much as ours: it stays, and
  // so do the safe copy and its entry (Undo finds the file changed since).
  std::string kept = safe_copy;
  if (private_copy_) {
    const std::string aside = KeepPrivateCopyAside(*private_copy_);
    if (!aside.empty()) kept = aside;
    private_copy_.reset();
  }
  result_.left_torn = true;
  return Fail(Named() + " was written to by another program while it was rewritten in place (" +
                  how + "); it was left as it is, and its earlier content is kept in " + kept,
              kWritingInPlace);
}

bool InPlaceRewrite::PutBack(const std::string& copy) {
  int fd = file_.fd;
  file_.fd = -1;
  if (fd < 0) fd = platform::Ops().Open(file_.target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    if (fd >= 0) CloseQuietly(fd);
    return false;
  }
  // Its time too: the file is as it was.
  const bool refilled = RefillFile(
      fd,
      [&](OutputSink& sink) {
        return request_.current_content ? sink.Put(*request_.current_content)
                                        : StreamFile(copy, sink);
      },
      &file_.status.modified);
  lease_.Release();
  if (!refilled) {
    CloseQuietly(fd);
    return false;
  }
  return platform::Ops().Close(fd) == 0;
}

}  // namespace

WriteResult RewriteInPlace(const SafeWriteRequest& request, const ContentProducer& produce,
                           InPlaceFile file, WriteResult result) {
  return InPlaceRewrite(request, produce, std::move(file), result).Run();
}

}  // namespace tenvik::writers
