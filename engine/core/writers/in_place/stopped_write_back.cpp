#include "writers/in_place/stopped_write_back.h"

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
#include "writers/output_sink.h"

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

class WriteBack {
 public:
  WriteBack(int fd, uint64_t device, const std::string& earlier, const std::string& fresh,
            const platform::FileTime& modified, StoppedWriteBack& out)
      : fd_(fd),
        device_(device),
        earlier_(earlier),
        fresh_(fresh),
        modified_(modified),
        out_(out) {}

  void Run();

 private:
  void Failed(const char* step, int error) {
    out_.back = StoppedWriteBack::Back::kFailed;
    out_.step = step;
    out_.error = error;
  }
  void OthersWrote(std::string how, std::optional<uint64_t> size) {
    out_.back = StoppedWriteBack::Back::kOthersWrote;
    out_.how = std::move(how);
    out_.size = size;
  }
  void OthersStopped(const InPlaceWriter& writer) {
    uint64_t size = 0;
    OthersWrote(writer.change().Text(),
                writer.SizeNow(size) ? std::optional<uint64_t>(size) : std::nullopt);
  }
  // The earlier content written over the file through the in-place writer;
  // false (the outcome set) when it was not put back.
  bool Write(InPlaceWriter& writer);
  // Where nothing kept other programs out to the end: the file holds what
  // was written, and is as long as it must be; false (the outcome set) when not.
  bool Proved(const InPlaceWriter& writer);

  int fd_;
  uint64_t device_;
  const std::string& earlier_;
  const std::string& fresh_;
  const platform::FileTime& modified_;
  StoppedWriteBack& out_;
  platform::FileLease lease_;
  bool local_ = true;
  bool others_follow_ = false;  // another program's bytes follow the earlier end
};

void WriteBack::Run() {
  // Taken before the comparison, as the run takes it before its check:
  // where it holds, no other program opens the file until it is given up.
  // Where none is had (another program holds the file open, or none holds
  // every writer here), every region is proved instead.
  lease_.Take(fd_, platform::FileLease::Kind::kWrite, device_);
  local_ = platform::OnLocalFileSystem(fd_, device_);
  out_.found = HowTheWriteLeft(fd_, earlier_, fresh_, &out_.where);
  if (out_.found == StoppedWrite::kUnreadable) {
    out_.error = errno;
    return;
  }
  if (out_.found != StoppedWrite::kHalfWritten &&
      out_.found != StoppedWrite::kHalfWrittenThenAdded) {
    return;
  }
  const WhereItStopped& where = out_.where;
  others_follow_ = out_.found == StoppedWrite::kHalfWrittenThenAdded;
  // Holding nothing of the new content (a put-back a kill stopped after its
  // last write), the file is not written again.
  const bool earlier_already =
      !others_follow_ && where.size == where.old_size && where.new_up_to == 0;
  // What the file holds now: the new content up to where the write
  // stopped and the earlier content after it, or the new content alone
  // where the write had passed the earlier end.
  const uint64_t front =
      !others_follow_ && where.size > where.old_size ? where.size : where.new_up_to;
  EarlierBytes now(fresh_, front, earlier_);
  InPlaceWriter::Watch watch;
  if (lease_.held()) {
    // As the run's write: an answer holds for the break time after it.
    watch.others_kept_out = [this] { return lease_.Unbroken(); };
    watch.promise = lease_.break_time();
  }
  watch.local = local_;
  InPlaceWriter writer(fd_, where.size, now, std::move(watch));
  if (!earlier_already && !Write(writer)) return;
  if (platform::Ops().Fsync(fd_) != 0) return Failed("flushing", errno);
  if (!earlier_already && !lease_.KeptOthersOut() && !Proved(writer)) return;
  // The copy kept the file's time: put back and proved, the file is as it
  // was (given back before the proof, a write of another program's found
  // by it would carry the time of the content it replaced). A time the
  // system will not set (the file is another user's) is no failure: the
  // content is what was put back. Where another program's bytes follow,
  // the time stays theirs.
  if (!others_follow_) {
    if (!SetModified(fd_, modified_)) {
      out_.time_error = errno;
    } else if (platform::Ops().Fsync(fd_) != 0) {
      return Failed("flushing", errno);
    }
  }
  out_.back = StoppedWriteBack::Back::kPutBack;
}

bool WriteBack::Write(InPlaceWriter& writer) {
  OutputSink sink(writer);
  const bool complete = StreamFile(earlier_, sink) && sink.Flush();
  if (writer.change().kind != OthersChange::kNone) {
    OthersStopped(writer);
    return false;
  }
  if (!complete) {
    Failed("writing", sink.failed() ? sink.error() : errno);
    return false;
  }
  // Another program's bytes after the earlier end stay: no cut then.
  if (!others_follow_ && !writer.CutToWritten()) {
    if (writer.change().kind != OthersChange::kNone) {
      OthersStopped(writer);
    } else {
      Failed("truncating", errno);
    }
    return false;
  }
  return true;
}

bool WriteBack::Proved(const InPlaceWriter& writer) {
  // Behind the write position another program may have written: the file
  // is read again whole.
  const uint64_t expected = others_follow_ ? out_.where.size : writer.written();
  uint64_t size = 0;
  if (!writer.SizeNow(size)) {
    Failed("proving", errno);
    return false;
  }
  if (size != expected) {
    OthersWrote("it holds " + std::to_string(size) + " bytes where " + std::to_string(expected) +
                    " were expected",
                size);
    return false;
  }
  const std::optional<ContentDigest> held = DigestOfFront(fd_, writer.written(), local_);
  if (!held && errno != 0) {
    Failed("proving", errno);
    return false;
  }
  if (!held || *held != writer.digest()) {
    OthersWrote("it holds other bytes than were put back", size);
    return false;
  }
  return true;
}

}  // namespace

StoppedWriteBack PutStoppedWriteBack(int fd, uint64_t device, const std::string& earlier,
                                     const std::string& fresh, const platform::FileTime& modified) {
  StoppedWriteBack out;
  WriteBack(fd, device, earlier, fresh, modified, out).Run();
  return out;
}

}  // namespace tenvik::writers
