#include "writers/in_place/in_place_rewrite.h"

#include <fcntl.h>

#include <cerrno>
#include <optional>

#include "bridge/error_log.h"
#include "platform/file_lease.h"
#include "platform/file_ops.h"
#include "writers/file_change.h"
#include "writers/file_copy.h"
#include "writers/in_place/earlier_bytes.h"
#include "writers/in_place/in_place_writer.h"
#include "writers/in_place/private_copy.h"

namespace tenvik::writers {

namespace {

constexpr const char* kChecking = "Checking file before writing";
constexpr const char* kCopying = "Copying file before writing";
constexpr const char* kWritingInPlace = "Writing file in place";
// What another program did to a file rewritten in place.
constexpr const char* kWrittenTo = "written to";
constexpr const char* kReplaced = "replaced";
// Where appends are not whole (FUSE, a network share) and another program
// was seen adding to the file.
constexpr const char* kMayBeWrittenOver =
    "on this file system bytes another program added at the moment of a write may have been "
    "written over";

// How the write under the lease ended.
struct WriteEnd {
  enum Kind {
    kWhole,        // written, cut to size and flushed
    kFailed,       // a call failed at `step`
    kCancelled,    // the content stopped
    kOthersWrote,  // another program changed the file meanwhile
  } kind = kWhole;
  int error = 0;
  const char* step = nullptr;
};

class InPlaceRewrite {
 public:
  InPlaceRewrite(const SafeWriteRequest& request, const ContentProducer& produce, InPlaceFile file,
                 WriteResult result)
      : request_(request), content_(produce), file_(std::move(file)), result_(result) {}
  ~InPlaceRewrite() { CloseFile(); }
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;
  WriteResult Run();

 private:
  // The copies its content goes to before the file is touched; false (the
  // result set) when the file is left unchanged.
  bool MakeCopies();
  // The private copies of the file; false (the result set) when the file
  // is left unchanged.
  bool MakePrivateCopies();
  // The file opened for reading too, under the write lease, and found as it
  // was read; false (the result set) when it is left unchanged.
  bool TakeOver();
  // How the file differs from when it was read, or "".
  std::string HowItChangedSinceRead();
  WriteEnd WriteUnderLease();
  // Written whole: proved where no lease kept others out, closed, noted.
  WriteResult Finish();
  // The write stopped: the earlier content put back, or kept.
  WriteResult WayOut(const WriteEnd& end);
  // The earlier content put back through the writer. Where another
  // program's bytes will follow it, the record notes them first.
  bool PutEarlierBack();
  // How the file differs from the `size` bytes of digest `digest` written, or "".
  std::string HowItDiffersFromWritten(uint64_t size, const ContentDigest& digest);
  // How the path no longer names the file written, or "".
  std::string HowThePathMoved() const;
  // Where the file's earlier content is read from.
  EarlierBytes& Earlier();
  // "it was left as it is", with the size it has now, or where each
  // content lies where a put-back stopped part-way.
  std::string LeftAsItIs() const;
  // Gives the file put back its earlier modification time: "", or a note
  // of why the system would not (a file another user owns).
  std::string TimeGivenBack();
  // After a put-back that kept nothing of another program's: "" where the
  // file holds its earlier content, proved (read again whole, where no
  // lease kept others out), else how it differs. The time is given back
  // only then: another program's write carries a time of its own.
  std::string HowThePutBackDiffers();
  // Another program added to the file where appends are not whole (FUSE,
  // a network share): what it added at the moment of a write may have
  // been written over.
  bool AddedWhereAppendsAreNotWhole() const;
  // What the file holds now that it was put back after `change`.
  std::string PutBack(const OthersChange& change) const;
  // Another program `did` something to the file (`how`) and the file was
  // `left` so (after a `failure` of the write's own, where there was one):
  // its copies are kept, each named in the record, and it is told failed.
  // `as_it_was`: the file holds nothing of the new content (never written
  // to, or put back), so nothing is left for Undo to put back.
  WriteResult KeptForOthers(const char* did, const std::string& how, const std::string& left,
                            bool as_it_was, const std::string& failure = "");
  // Left as it was: its copies removed, the note taken back.
  WriteResult LeftUnchanged(const std::string& message, const char* context);
  // The file holds its earlier content: its private copies go, and so
  // does the note that it was being written.
  void AsItWas();
  // The lease given up first: its descriptor's number may be taken again at once.
  void CloseFile();
  WriteResult Fail(const std::string& message, const char* context);
  WriteResult Done(WriteOutcome outcome) {
    result_.outcome = outcome;
    return result_;
  }
  const std::string& Named() const { return request_.path; }

  const SafeWriteRequest& request_;
  ContentProducer content_;
  InPlaceFile file_;
  WriteResult result_;
  std::string safe_copy_;  // "" when there is none
  std::optional<PrivateCopy> private_copy_;
  // The new content's, when it is written beside the copy first.
  std::optional<ContentDigest> new_digest_;
  bool noted_ = false;  // the in-place note was made
  platform::FileLease lease_;
  std::optional<EarlierBytes> earlier_;
  std::optional<InPlaceWriter> writer_;
};

WriteResult InPlaceRewrite::Fail(const std::string& message, const char* context) {
  LogError(message.c_str(), context, request_.routine);
  return Done(WriteOutcome::Failed);
}

void InPlaceRewrite::CloseFile() {
  lease_.Release();
  writer_.reset();  // the descriptor as it came
  if (file_.fd >= 0) CloseQuietly(file_.fd);
  file_.fd = -1;
}

void InPlaceRewrite::AsItWas() {
  if (private_copy_) RemovePrivateCopy(*private_copy_);
  private_copy_.reset();
  if (noted_) Note(request_.notes, WithdrawnNote());
}

WriteResult InPlaceRewrite::LeftUnchanged(const std::string& message, const char* context) {
  AsItWas();
  CloseFile();
  return Fail(message, context);
}

WriteResult InPlaceRewrite::Run() {
  result_.in_place = true;
  if (request_.copy_ready && !request_.copy_ready()) {
    result_.copy_missing = true;
    return Done(WriteOutcome::Failed);
  }
  if (!MakeCopies()) return result_;
  if (request_.notes &&
      !Note(request_.notes, InPlaceNoteOf(file_.status, private_copy_ ? private_copy_->new_size : 0,
                                          new_digest_))) {
    const int error = errno;
    return LeftUnchanged(Named() + " could not be written in place: " + platform::Reason(error) +
                             " (noting it for undo); it was left unchanged",
                         kWritingInPlace);
  }
  noted_ = static_cast<bool>(request_.notes);
  if (!TakeOver()) return result_;
  const WriteEnd end = WriteUnderLease();
  return end.kind == WriteEnd::kWhole ? Finish() : WayOut(end);
}

bool InPlaceRewrite::MakeCopies() {
  safe_copy_ = request_.existing_copy ? request_.existing_copy(file_.status.id) : "";
  if (!request_.private_copy_folder.empty()) {
    // With a safe copy too: it holds the file as the run found it, which an
    // earlier change of this run may have left behind, and only the private
    // copies tell a crash's recovery what this write leaves.
    if (!MakePrivateCopies()) return false;
    new_digest_ = private_copy_->new_digest;
    content_ = [new_content = private_copy_->new_content](OutputSink& sink) {
      if (!StreamFile(new_content, sink) && !sink.failed()) sink.Fail(errno);
      return true;
    };
    return true;
  }
  if (!safe_copy_.empty()) return true;
  Fail(Named() + " must be rewritten in place and there is no folder for its copy;" +
           " it was left unchanged",
       kCopying);
  return false;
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
  if (!WriteNewContent(made, content_, cancelled)) {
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
    Fail(Named() +
             " could not be copied before it is rewritten in place: " + platform::Reason(error) +
             " (recording its copy and flushing its folder)" + "; it was left unchanged",
         kCopying);
    return false;
  }
  private_copy_ = std::move(made);
  return true;
}

bool InPlaceRewrite::TakeOver() {
  // Read and written through one descriptor: a second open of the file
  // would break the lease taken on it.
  const int both = platform::Ops().Reopen(file_.fd, file_.target, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (both < 0) {
    const int error = errno;
    LeftUnchanged(error == ESTALE
                      ? LeftUnchangedSinceRead(Named(), "another file has taken its place")
                      : Named() + " could not be opened for reading and writing: " +
                            platform::Reason(error) + "; it was left unchanged",
                  kChecking);
    return false;
  }
  CloseQuietly(file_.fd);
  file_.fd = both;
  using Lease = platform::FileLease;
  const Lease::Taken taken = lease_.Take(file_.fd, Lease::Kind::kWrite, file_.status.id.device);
  if (taken == Lease::Taken::kOpenElsewhere) {
    LeftUnchanged(Named() + " is open in another program; it was left unchanged", kChecking);
    return false;
  }
  if (const std::string change = HowItChangedSinceRead(); !change.empty()) {
    LeftUnchanged(LeftUnchangedSinceRead(Named(), change), kChecking);
    return false;
  }
  // Another program asked for the file during the check, long enough ago
  // for the system to let it in: it may have written where the check had
  // read already. Nothing is written yet, so nothing is at stake.
  if (taken == Lease::Taken::kHeld && !lease_.KeptOthersOut()) {
    LeftUnchanged(Named() + " is open in another program; it was left unchanged", kChecking);
    return false;
  }
  return true;
}

std::string InPlaceRewrite::HowItChangedSinceRead() {
  platform::FileStatus now;
  if (!platform::StatOpenFile(file_.fd, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  const platform::FileStatus& checked = file_.status;
  if (std::string change = HowItChanged(checked, now); !change.empty()) return change;
  // Where the times may not show a write made since, the content tells.
  if (!TimesMayHideAWrite(checked)) return "";
  const std::optional<ContentDigest> read = request_.DigestAsRead();
  if (!read) return "";
  const std::optional<ContentDigest> digest = DigestOfOpenFile(file_.fd);
  if (!digest) return "it can no longer be read: " + platform::Reason(errno);
  return *digest != *read ? "its content differs" : "";
}

WriteEnd InPlaceRewrite::WriteUnderLease() {
  InPlaceWriter::Watch watch;
  if (lease_.held()) {
    watch.others_kept_out = [this] { return lease_.Unbroken(); };
    watch.promise = lease_.break_time();
  }
  watch.local = platform::OnLocalFileSystem(file_.fd, file_.status.id.device);
  writer_.emplace(file_.fd, file_.status.size, Earlier(), std::move(watch));
  OutputSink sink(*writer_);
  const bool complete = content_(sink) && sink.Flush();
  const bool others = writer_->change().kind != OthersChange::kNone;
  if (others) return WriteEnd{WriteEnd::kOthersWrote};
  if (sink.failed()) return WriteEnd{WriteEnd::kFailed, sink.error(), "writing"};
  if (!complete) return WriteEnd{WriteEnd::kCancelled};
  if (!writer_->CutToWritten()) {
    if (writer_->change().kind != OthersChange::kNone) return WriteEnd{WriteEnd::kOthersWrote};
    return WriteEnd{WriteEnd::kFailed, errno, "truncating"};
  }
  if (platform::Ops().Fsync(file_.fd) != 0) return WriteEnd{WriteEnd::kFailed, errno, "flushing"};
  return WriteEnd{};
}

WriteResult InPlaceRewrite::Finish() {
  const ContentDigest digest = new_digest_ ? *new_digest_ : writer_->digest();
  // Without a lease that kept others out to the end, another program may
  // have written behind the write position.
  if (!lease_.KeptOthersOut()) {
    if (const std::string how = HowItDiffersFromWritten(writer_->written(), digest); !how.empty()) {
      return KeptForOthers(kWrittenTo, how, LeftAsItIs(), false);
    }
  }
  // Saving a file of its own under the name breaks no lease. The file
  // written lives on under its other names: it is put back as it was.
  if (const std::string how = HowThePathMoved(); !how.empty()) {
    // Judged by its content: a time the system would not give back is a note.
    const bool put_back = PutEarlierBack();
    const std::string differs = put_back ? HowThePutBackDiffers() : "";
    if (!differs.empty()) {
      return KeptForOthers(kReplaced, how,
                           "what stands at its path was left as it is, and the file written, "
                           "under its other names, was put back, then " +
                               differs,
                           false);
    }
    const std::string written =
        put_back
            ? "the file written, under its other names, was put back as it was" + TimeGivenBack()
            : "the file written, under its other names, holds the new content, which Undo "
              "cannot put back";
    return KeptForOthers(kReplaced, how,
                         "what stands at its path was left as it is, and " + written, put_back);
  }
  platform::FileStatus after;
  const bool stated = request_.notes && platform::StatOpenFile(file_.fd, after);
  lease_.Release();
  const int fd = file_.fd;
  file_.fd = -1;
  if (platform::Ops().Close(fd) != 0) {
    const int error = errno;
    // Opened again by its path to be put back, where that is still the file.
    file_.fd =
        platform::Ops().Open(file_.target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    platform::FileStatus again;
    if (file_.fd >= 0 && platform::StatOpenFile(file_.fd, again) && again.id == file_.status.id) {
      writer_->Reattach(file_.fd);
    } else if (file_.fd >= 0) {
      CloseQuietly(file_.fd);
      file_.fd = -1;
    }
    return WayOut(WriteEnd{WriteEnd::kFailed, error, "closing"});
  }
  writer_.reset();
  // What undo may put its copy back over; should this fail, the note
  // that the file was being written in place still proves it the run's.
  if (stated) Note(request_.notes, ExactNoteOf(after, digest));
  if (private_copy_) FinishPrivateCopy(*private_copy_);
  private_copy_.reset();
  return Done(WriteOutcome::Written);
}

WriteResult InPlaceRewrite::WayOut(const WriteEnd& end) {
  if (end.kind == WriteEnd::kOthersWrote) {
    const OthersChange& change = writer_->change();
    // Nothing of the new content is in the file: nothing to put back.
    if (!writer_->wrote_any()) {
      return KeptForOthers(kWrittenTo, change.Text(), LeftAsItIs(), true);
    }
    if (change.kind != OthersChange::kCut && PutEarlierBack()) {
      return KeptForOthers(kWrittenTo, change.Text(), PutBack(change), true);
    }
    return KeptForOthers(kWrittenTo, change.Text(), LeftAsItIs(), false);
  }
  const std::string failure = end.kind == WriteEnd::kFailed
                                  ? platform::Reason(end.error) + " (" + end.step + ")"
                                  : "cancelled";
  const bool put_back = file_.fd >= 0 && PutEarlierBack();
  const int error = file_.fd >= 0 ? errno : EBADF;
  if (put_back && writer_->kept_of_others() > 0) {
    OthersChange added{OthersChange::kAdded, file_.status.size,
                       file_.status.size + writer_->kept_of_others()};
    added.at_least = !platform::OnLocalFileSystem(file_.fd, file_.status.id.device);
    return KeptForOthers(kWrittenTo, added.Text(), PutBack(added), true, failure);
  }
  if (!put_back && error == 0) {
    return KeptForOthers(kWrittenTo, "it holds other bytes than were written", LeftAsItIs(),
                         false, failure);
  }
  if (put_back) {
    if (const std::string differs = HowThePutBackDiffers(); !differs.empty()) {
      return KeptForOthers(kWrittenTo, differs, LeftAsItIs(), false, failure);
    }
  }
  // Judged by its content: a time the system would not give back is a note.
  const std::string time = put_back ? TimeGivenBack() : "";
  CloseFile();
  std::string message = Named() + " could not be written in place: " + failure;
  if (put_back) {
    AsItWas();
    if (end.kind == WriteEnd::kCancelled) {
      if (!time.empty()) {
        const std::string note =
            Named() + " was put back as it was when its rewrite in place was cancelled" + time;
        LogErrorNoThrow(note.c_str(), kWritingInPlace, request_.routine);
      }
      return Done(WriteOutcome::Cancelled);
    }
    return Fail(message + "; its content was put back" + time, kWritingInPlace);
  }
  // Its copies and record stay, as a crash leaves them: the next run,
  // SetUndoFile or Undo puts the file back. Its safe copy stays too.
  result_.copy_stays = true;
  const std::string copy = safe_copy_.empty() ? private_copy_->copy : safe_copy_;
  return Fail(message + "; its content could not be put back, a copy of it is kept in " + copy,
              kWritingInPlace);
}

bool InPlaceRewrite::PutEarlierBack() {
  // A kill part-way leaves the new content's front followed by those bytes,
  // which the next run takes for another program's only by this note: they
  // may as well be the new content's part beyond the earlier end, still
  // there. Without the note it keeps both contents and leaves the file.
  uint64_t length = 0;
  ContentDigest digest;
  if (private_copy_ && writer_->OthersBeyondTheEarlierEnd(length, digest) && length > 0) {
    NoteKeptOthers(*private_copy_, length, digest);
  }
  return writer_->PutEarlierBack();
}

EarlierBytes& InPlaceRewrite::Earlier() {
  if (!earlier_) {
    if (request_.current_content) {
      earlier_.emplace(*request_.current_content);
    } else {
      earlier_.emplace(private_copy_ ? private_copy_->copy : safe_copy_);
    }
  }
  return *earlier_;
}

std::string InPlaceRewrite::LeftAsItIs() const {
  // A put-back stopped part-way: where each content lies.
  if (writer_ && !writer_->left_holding().empty()) {
    return "it was left as it is, where a put-back stopped: " + writer_->left_holding();
  }
  uint64_t size = 0;
  if (file_.fd < 0 || !writer_ || !writer_->SizeNow(size)) return "it was left as it is";
  return "it was left as it is, holding " + std::to_string(size) + " bytes";
}

std::string InPlaceRewrite::HowThePutBackDiffers() {
  if (lease_.KeptOthersOut() || writer_->HoldsTheEarlier()) return "";
  if (errno != 0) return "it could not be read again once put back: " + platform::Reason(errno);
  return "it holds other bytes than were put back";
}

std::string InPlaceRewrite::TimeGivenBack() {
  if (SetModified(file_.fd, file_.status.modified)) return "";
  return " (its modification time could not be given back: " + platform::Reason(errno) + ")";
}

bool InPlaceRewrite::AddedWhereAppendsAreNotWhole() const {
  if (file_.fd < 0 || !writer_ || platform::OnLocalFileSystem(file_.fd, file_.status.id.device)) {
    return false;
  }
  uint64_t size = 0;
  return writer_->change().kind == OthersChange::kAdded || writer_->kept_of_others() > 0 ||
         (writer_->SizeNow(size) && size > writer_->expected_size());
}

std::string InPlaceRewrite::PutBack(const OthersChange& change) const {
  switch (change.kind) {
    case OthersChange::kWrittenOver:
      return "it was put back as it was, with what the other program wrote";
    case OthersChange::kAdded:
      if (change.at_least) {
        return std::string("it was put back as it was, followed by the bytes found added at its "
                           "end (") +
               kMayBeWrittenOver + ")";
      }
      return "it was put back as it was, followed by what the other program added";
    case OthersChange::kHeldPastTheBreakTime:
      if (writer_->kept_of_others() > 0) {
        return "it was put back as it was, followed by what another program added";
      }
      break;
    case OthersChange::kNone:
    case OthersChange::kCut: break;
  }
  return "it was put back as it was";
}

std::string InPlaceRewrite::HowItDiffersFromWritten(uint64_t size, const ContentDigest& digest) {
  platform::FileStatus now;
  if (!platform::StatOpenFile(file_.fd, now)) {
    return "it can no longer be queried: " + platform::Reason(errno);
  }
  if (now.size != size) {
    return "it holds " + std::to_string(now.size) + " bytes, not the " + std::to_string(size) +
           " written";
  }
  const std::optional<ContentDigest> held = writer_->DigestNow(now.size);
  if (!held) return "it can no longer be read: " + platform::Reason(errno);
  return *held != digest ? "it holds other bytes than were written" : "";
}

std::string InPlaceRewrite::HowThePathMoved() const {
  platform::FileStatus there;
  if (!platform::StatPathNoFollow(file_.target, there)) {
    return errno == ENOENT ? "it was deleted or moved"
                           : "it can no longer be queried: " + platform::Reason(errno);
  }
  return there.id != file_.status.id ? "another file has taken its place" : "";
}

WriteResult InPlaceRewrite::KeptForOthers(const char* did, const std::string& how,
                                          const std::string& left, bool as_it_was,
                                          const std::string& failure) {
  std::string told = left;
  if (AddedWhereAppendsAreNotWhole() && told.find(kMayBeWrittenOver) == std::string::npos) {
    told += std::string(" (") + kMayBeWrittenOver + ")";
  }
  CloseFile();
  // Both contents are kept under the names the record gives. Where the
  // file holds some of the new content, it stays, and so do the safe copy
  // and its entry (Undo finds the file changed since); where it holds none,
  // Undo has nothing to put back, and the file is told as it was.
  KeptContents kept;
  if (private_copy_) kept = KeepPrivateCopiesAside(*private_copy_);
  private_copy_.reset();
  const std::string earlier = !kept.earlier.empty() ? kept.earlier : safe_copy_;
  result_.copy_stays = !as_it_was || kept.earlier.empty();
  if (!result_.copy_stays && noted_) Note(request_.notes, WithdrawnNote());
  std::string record = Named();
  if (!failure.empty()) record += " could not be written in place: " + failure + ", and it";
  record += std::string(" was ") + did + " by another program while it was rewritten in place (" +
            how + "); " + told + ", and its earlier content is kept in " + earlier;
  if (!kept.fresh.empty()) record += " and its new content in " + kept.fresh;
  return Fail(record, kWritingInPlace);
}

}  // namespace

WriteResult RewriteInPlace(const SafeWriteRequest& request, const ContentProducer& produce,
                           InPlaceFile file, WriteResult result) {
  return InPlaceRewrite(request, produce, std::move(file), result).Run();
}

}  // namespace tenvik::writers
