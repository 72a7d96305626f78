#include "writers/in_place/stopped_write_back.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_lease.h"
#include "platform/file_ops.h"
#include "platform/fresh_reads.h"
#include "writers/content_digest.h"
#include "writers/file_copy.h"
#include "writers/in_place/earlier_bytes.h"
#include "writers/in_place/file_region.h"
#include "writers/in_place/in_place_writer.h"

namespace tenvik::writers {

namespace {

constexpr uint64_t kProofBlock = 1 << 20;

// The digest of the file's first `length` bytes as the file system holds
// them; none, errno set, when they cannot be read (errno 0: it holds fewer).
std::optional<ContentDigest> DigestOfFront(int fd, uint64_t length, bool local) {
  if (!local) platform::DropCachedPages(fd, 0, length);
  DigestBuilder digest;
  std::string block;
  for (uint64_t at = 0; at < length;) {
    const auto wanted = static_cast<size_t>(std::min(kProofBlock, length - at));
    if (!ReadRegion(fd, at, wanted, block)) return std::nullopt;
    if (block.size() != wanted) {
      errno = 0;
      return std::nullopt;
    }
    digest.Add(block);
    at += wanted;
  }
  return digest.Finish();
}

// The file's size as the file system holds it; false with errno set.
bool SizeOf(int fd, uint64_t& size) {
  struct statx now {};
  if (platform::Ops().Statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) != 0) {
    return false;
  }
  size = now.stx_size;
  return true;
}

class WriteBack {
 public:
  WriteBack(int fd, uint64_t device, const std::string& earlier, const std::string& fresh,
            const CopiesNoted& noted, const platform::FileTime& modified,
            const NoteKept& note_kept, StoppedWriteBack& out)
      : fd_(fd),
        device_(device),
        earlier_(earlier),
        fresh_(fresh),
        noted_(noted),
        modified_(modified),
        note_kept_(note_kept),
        out_(out) {}

  void Run();

 private:
  void Failed(const char* step, int error) {
    out_.back = StoppedWriteBack::Back::kFailed;
    out_.step = step;
    out_.error = error;
  }
  void OthersWrote(std::string how, std::optional<uint64_t> size, std::string left = "") {
    out_.back = StoppedWriteBack::Back::kOthersWrote;
    out_.how = std::move(how);
    out_.size = size;
    out_.left = std::move(left);
  }
  // Where nothing kept other programs out to the end: the file begins
  // with the earlier content whole; false (the outcome set) when not.
  bool Proved();

  int fd_;
  uint64_t device_;
  const std::string& earlier_;
  const std::string& fresh_;
  const CopiesNoted& noted_;
  const platform::FileTime& modified_;
  const NoteKept& note_kept_;
  StoppedWriteBack& out_;
  platform::FileLease lease_;
  bool local_ = true;
};

void WriteBack::Run() {
  // Taken before the comparison, as the run takes it before its check:
  // where it holds, no other program opens the file until it is given up.
  // Where none is had (another program holds the file open, or none holds
  // every writer here), every region is proved instead.
  lease_.Take(fd_, platform::FileLease::Kind::kWrite, device_);
  local_ = platform::OnLocalFileSystem(fd_, device_);
  out_.found = HowTheWriteLeft(fd_, earlier_, fresh_, noted_, &out_.where);
  if (out_.found == StoppedWrite::kUnreadable) {
    out_.error = errno;
    return;
  }
  if (out_.found != StoppedWrite::kHalfWritten &&
      out_.found != StoppedWrite::kHalfWrittenThenAdded) {
    return;
  }
  const WhereItStopped& where = out_.where;
  // Beyond the earlier end: the new content's part, or another program's bytes.
  const uint64_t own_end = out_.found == StoppedWrite::kHalfWrittenThenAdded
                               ? where.old_size
                               : std::max(where.size, where.old_size);
  EarlierBytes earlier(earlier_);
  EarlierBytes fresh(fresh_);
  InPlaceWriter::Watch watch;
  watch.local = local_;
  InPlaceWriter writer(fd_, where.old_size, earlier, std::move(watch));
  if (!writer.TakeOverStopped(fresh, where.new_up_to, own_end, where.size)) {
    return Failed("reading its copies", errno);
  }
  // What lies beyond the earlier end first, as the put-back settles it:
  // the new content's part there is cut from its end.
  const bool settled = own_end <= where.old_size || writer.CutOwnPartFromTheEnd();
  // Another program's bytes at the earlier end, noted before anything is
  // written back, as the run's put-back notes them.
  uint64_t kept = 0;
  ContentDigest digest;
  if (settled && note_kept_ && writer.OthersBeyondTheEarlierEnd(kept, digest) && kept > 0) {
    note_kept_(kept, digest);
  }
  if (!settled || !writer.PutEarlierBack()) {
    if (errno != 0) return Failed(settled ? "writing" : "truncating", errno);
    uint64_t size = 0;
    const bool sized = writer.SizeNow(size);
    std::string left = writer.left_holding();
    if (!left.empty()) left = "it was left as it is, where the put-back stopped: " + left;
    return OthersWrote("bytes it was to write over or cut away had changed",
                       sized ? std::optional<uint64_t>(size) : std::nullopt, std::move(left));
  }
  out_.followed_by = writer.kept_of_others();
  if (!lease_.KeptOthersOut() && !Proved()) return;
  // The copy kept the file's time: put back and proved, the file is as it
  // was. A time the system will not set (the file is another user's) is
  // no failure: the content is what was put back. Where another program's
  // bytes follow, the time stays theirs.
  if (out_.followed_by == 0 && !SetModified(fd_, modified_)) out_.time_error = errno;
  if (platform::Ops().Fsync(fd_) != 0) return Failed("flushing", errno);
  out_.back = StoppedWriteBack::Back::kPutBack;
}

bool WriteBack::Proved() {
  // Behind each write another program may have written: the earlier
  // content is read again whole.
  const uint64_t earlier_size = out_.where.old_size;
  // A cut under way holds the file's lock until its size is set: a search
  // for data waits for it.
  if (local_) platform::Ops().SeekData(fd_, 0);
  uint64_t size = 0;
  if (!SizeOf(fd_, size)) {
    Failed("proving", errno);
    return false;
  }
  if (size < earlier_size) {
    OthersWrote("it holds " + std::to_string(size) + " bytes, fewer than its earlier content's " +
                    std::to_string(earlier_size),
                size);
    return false;
  }
  const std::optional<ContentDigest> held = DigestOfFront(fd_, earlier_size, local_);
  if (!held && errno != 0) {
    Failed("proving", errno);
    return false;
  }
  if (!held || *held != out_.where.earlier_digest) {
    OthersWrote("it holds other bytes than were put back", size);
    return false;
  }
  // What was appended since the put-back looked last follows the earlier content.
  out_.followed_by = size - earlier_size;
  return true;
}

}  // namespace

StoppedWriteBack PutStoppedWriteBack(int fd, uint64_t device, const std::string& earlier,
                                     const std::string& fresh, const CopiesNoted& noted,
                                     const platform::FileTime& modified,
                                     const NoteKept& note_kept) {
  StoppedWriteBack out;
  WriteBack(fd, device, earlier, fresh, noted, modified, note_kept, out).Run();
  return out;
}

}  // namespace tenvik::writers
