/*
 * Writes new content over a file's earlier content in place, and can put the earlier content back.
 * WriteBlock writes over the front at the write position up to the earlier size, and appends the
 * rest with O_APPEND, noting where each appended span landed. Before each part, SizeIs compares
 * the file's size with Expected() and records a SizeChange, with errno 0, when they differ.
 * CutToWritten shortens the file for a shorter new content. PutEarlierBack proves the front by
 * digest, saves other programs' bytes found between its own spans, writes the earlier front back,
 * then moves those bytes to the earlier end and cuts the file there.
 */
#include "writers/in_place_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"

namespace tenvik::writers {

namespace {

constexpr size_t kReadBlock = 1 << 16;

bool SeekTo(int fd, uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// Takes the first `wanted` bytes a sink is given and writes them from the
// descriptor's offset; then stops the content (errno 0), which is no failure.
class FrontWriter : public BlockWriter {
 public:
  FrontWriter(int fd, uint64_t wanted) : fd_(fd), left_(wanted) {}
  // With 10 bytes wanted and two blocks of 6, the first writes 6 and goes on; the second writes 4,
  // leaves left_ at 0 and returns false with errno 0, so the content stops early. Callers tell
  // this from a failure by whole().
  bool WriteBlock(std::string_view bytes) override {
    const size_t taken = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size()));
    if (!platform::WriteAll(fd_, bytes.data(), taken)) return false;
    left_ -= taken;
    if (left_ > 0) return true;
    errno = 0;
    return false;
  }
  bool whole() const { return left_ == 0; }

 private:
  int fd_;
  uint64_t left_;
};

}  // namespace

std::string SizeChange::Text() const {
  switch (kind) {
    case kNone: return "";
    // For example, expected 100 and found 120 reads "20 bytes were added at its end".
    case kAdded: return std::to_string(found - expected) + " bytes were added at its end";
    case kCut: return "it was cut to " + std::to_string(found) + " bytes";
  }
  return "";
}

InPlaceWriter::InPlaceWriter(int fd, uint64_t earlier_size) : fd_(fd), earlier_size_(earlier_size) {
  SeekTo(fd_, 0);
}

// The descriptor outlives the writer, so its O_APPEND flag is cleared here; errno is kept so a
// caller still sees the failure that ended the write.
InPlaceWriter::~InPlaceWriter() {
  const int saved = errno;
  Appending(false);
  errno = saved;
}

bool InPlaceWriter::SizeNow(uint64_t& size) const {
  struct statx now {};
  // AT_STATX_FORCE_SYNC asks the file system for the current size rather than a cached one.
  if (platform::Ops().Statx(fd_, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) != 0) {
    return false;
  }
  size = now.stx_size;
  return true;
}

bool InPlaceWriter::SizeIs(uint64_t expected) {
  uint64_t size = 0;
  if (!SizeNow(size)) return false;
  if (size == expected) return true;
  size_change_ =
      SizeChange{size > expected ? SizeChange::kAdded : SizeChange::kCut, expected, size};
  // errno 0 tells callers that the file changed, not that a call failed.
  errno = 0;
  return false;
}

bool InPlaceWriter::Appending(bool on) {
  if (appending_ == on) return true;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags == -1 || ::fcntl(fd_, F_SETFL, on ? flags | O_APPEND : flags & ~O_APPEND) != 0) {
    return false;
  }
  appending_ = on;
  return true;
}

bool InPlaceWriter::WriteBlock(std::string_view bytes) {
  while (!bytes.empty()) {
    // The size is checked before each part, so a change by another program stops the write before
    // more bytes land. With earlier_size_ 100, written_ 90 and a 30-byte block, 10 bytes go over
    // offset 90 and then 20 are appended.
    if (!SizeIs(Expected())) return false;
    const std::string_view part =
        written_ < earlier_size_ ? bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(
                                                       bytes.size(), earlier_size_ - written_)))
                                 : bytes;
    if (!(written_ < earlier_size_ ? WriteOver(part) : Append(part))) return false;
    bytes.remove_prefix(part.size());
  }
  return true;
}

bool InPlaceWriter::WriteOver(std::string_view bytes) {
  if (!Appending(false) || !SeekTo(fd_, written_) ||
      !platform::WriteAll(fd_, bytes.data(), bytes.size())) {
    return false;
  }
  whole_.Add(bytes);
  // over_earlier_ digests only the bytes written over the earlier content; StillAsWritten later
  // proves the front against it.
  over_earlier_.Add(bytes);
  written_ += bytes.size();
  return true;
}

bool InPlaceWriter::Append(std::string_view bytes) {
  if (!Appending(true)) return false;
  while (!bytes.empty()) {
    const ssize_t n = platform::Ops().Write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // With O_APPEND the bytes land at the end whatever the offset, so the offset after the write
    // minus n gives where they landed.
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < n) return false;
    const uint64_t landed = static_cast<uint64_t>(end) - static_cast<uint64_t>(n);
    const std::string_view part = bytes.substr(0, static_cast<size_t>(n));
    whole_.Add(part);
    if (!appended_.empty() && appended_.back().at + appended_.back().length == landed) {
      appended_.back().length += part.size();
    } else {
      appended_.push_back(Span{landed, part.size()});
    }
    const uint64_t expected = written_;
    written_ += part.size();
    bytes.remove_prefix(part.size());
    // Another program's append came first: its bytes lie before these.
    if (landed != expected) {
      size_change_ = SizeChange{SizeChange::kAdded, expected, landed};
      errno = 0;
      return false;
    }
  }
  return true;
}

uint64_t InPlaceWriter::Expected() const {
  // Before any cut, the file is at least the earlier size. After a cut, it must hold exactly what
  // was written.
  return cut_ ? written_ : std::max(earlier_size_, written_);
}

bool InPlaceWriter::CutToWritten() {
  if (!SizeIs(Expected())) return false;
  if (written_ >= earlier_size_) return true;
  // A cut happens only for a shorter new content: with 100 earlier bytes and 60 written, the file
  // is cut to 60.
  if (platform::Ops().Ftruncate(fd_, static_cast<off_t>(written_)) != 0) return false;
  cut_ = true;
  return true;
}

bool InPlaceWriter::StillAsWritten(uint64_t length) const {
  if (!SeekTo(fd_, 0)) return false;
  DigestBuilder held;
  std::string block(kReadBlock, '\0');
  for (uint64_t left = length; left > 0;) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    const ssize_t n = platform::Ops().Read(fd_, block.data(), wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // cut meanwhile
      errno = 0;
      return false;
    }
    held.Add(std::string_view(block.data(), static_cast<size_t>(n)));
    left -= static_cast<uint64_t>(n);
  }
  if (held.Finish() == over_earlier_.Finish()) return true;
  errno = 0;
  return false;
}

bool InPlaceWriter::ReadOthers(uint64_t from, uint64_t to, std::string& others) const {
  std::string block(kReadBlock, '\0');
  for (uint64_t at = from; at < to;) {
    // Skips this writer's own appended blocks.
    const auto own = std::find_if(appended_.begin(), appended_.end(), [&](const Span& span) {
      return span.at <= at && at < span.at + span.length;
    });
    if (own != appended_.end()) {
      at = own->at + own->length;
      continue;
    }
    uint64_t until = to;
    for (const Span& span : appended_) {
      if (span.at > at) until = std::min(until, span.at);
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(until - at, block.size()));
    if (!SeekTo(fd_, at)) return false;
    const ssize_t n = platform::Ops().Read(fd_, block.data(), wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The read came up short although the size promised more bytes; EIO makes this count as a
      // failure.
      if (n == 0) errno = EIO;  // cut while it was read
      return false;
    }
    others.append(block.data(), static_cast<size_t>(n));
    at += static_cast<uint64_t>(n);
  }
  return true;
}

bool InPlaceWriter::PutEarlierBack(const std::function<bool(OutputSink&)>& earlier) {
  if (!Appending(false)) return false;
  // Only these first bytes were written over, so only they need proving and putting back.
  const uint64_t over = std::min(written_, earlier_size_);
  // A write of another program behind the write position stays.
  if (!StillAsWritten(over)) return false;
  uint64_t end = 0;
  if (!SizeNow(end)) return false;
  // Cut by another program, or added to after this writer's own cut (the
  // earlier content would be written over what it added): left as it is.
  if (end < Expected() || (cut_ && end != written_)) {
    errno = 0;
    return false;
  }
  std::string others;
  // Other programs' bytes are read before anything is written, because moving them to the earlier
  // end writes over this writer's own appended spans.
  if (!appended_.empty() && !ReadOthers(earlier_size_, end, others)) return false;

  // After a cut, the file is shorter than the earlier content, so the whole earlier content goes
  // back. Otherwise only the overwritten front does.
  if (const uint64_t front_size = cut_ ? earlier_size_ : over; front_size > 0) {
    if (!SeekTo(fd_, 0)) return false;
    FrontWriter front(fd_, front_size);
    OutputSink sink(front);
    if (earlier(sink)) sink.Flush();
    if (!front.whole()) {
      if (errno == 0) errno = EIO;  // the copy held less than the file did
      return false;
    }
  }
  if (appended_.empty()) {
    // What another program added lies at the earlier end already.
    kept_of_others_ = cut_ ? 0 : end - earlier_size_;
    return platform::Ops().Fsync(fd_) == 0;
  }
  // What another program added goes right after the earlier content, and
  // with it whatever it adds while this is done; then the file is cut
  // there, once its size shows nothing more.
  for (uint64_t placed = 0;;) {
    if (!SeekTo(fd_, earlier_size_ + placed) ||
        !platform::WriteAll(fd_, others.data() + placed, others.size() - placed)) {
      return false;
    }
    placed = others.size();
    uint64_t now = 0;
    if (!SizeNow(now)) return false;
    if (now <= end) break;
    if (!ReadOthers(end, now, others)) return false;
    end = now;
  }
  kept_of_others_ = others.size();
  return platform::Ops().Ftruncate(fd_, static_cast<off_t>(earlier_size_ + others.size())) == 0 &&
         platform::Ops().Fsync(fd_) == 0;
}

}  // namespace tenvik::writers
