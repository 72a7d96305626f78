#include "writers/in_place/in_place_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"
#include "platform/fresh_reads.h"
#include "writers/in_place/file_region.h"

namespace tenvik::writers {

std::string OthersChange::Text() const {
  switch (kind) {
    case kNone: return "";
    case kAdded:
      return std::string(at_least ? "at least " : "") + std::to_string(found - expected) +
             " bytes were added at its end";
    case kCut: return "it was cut to " + std::to_string(found) + " bytes";
    case kWrittenOver:
      return "other bytes were found from byte " + std::to_string(found) +
             " on, which it had not yet written over";
  }
  return "";
}

InPlaceWriter::InPlaceWriter(int fd, uint64_t earlier_size, EarlierBytes& earlier, Watch watch)
    : fd_(fd),
      earlier_size_(earlier_size),
      earlier_(earlier),
      watch_(std::move(watch)),
      proving_(!watch_.others_kept_out) {
  // From the start, as the blocks go: the descriptor stands where the
  // last block ended.
  ::lseek(fd_, 0, SEEK_SET);
}

bool InPlaceWriter::OthersKeptOut() {
  // Asked right before the write it covers: a lease that shows no break
  // then keeps others out for the system's break time at least.
  if (!proving_ && !watch_.others_kept_out()) proving_ = true;
  return !proving_;
}

InPlaceWriter::~InPlaceWriter() {
  const int saved = errno;
  Appending(false);
  errno = saved;
}

bool InPlaceWriter::SizeNow(uint64_t& size) const {
  struct statx now {};
  if (platform::Ops().Statx(fd_, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) != 0) {
    return false;
  }
  size = now.stx_size;
  return true;
}

void InPlaceWriter::WaitForACutUnderWay() const {
  // A search for data takes the file's lock, which a cut holds until the
  // size is set; the answer itself is not needed, and the offset stays.
  if (!watch_.local) return;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return;
  ::lseek(fd_, at, SEEK_DATA);
  ::lseek(fd_, at, SEEK_SET);
}

bool InPlaceWriter::SizeIs(uint64_t expected) {
  if (proving_) WaitForACutUnderWay();
  uint64_t size = 0;
  if (!SizeNow(size)) return false;
  if (size == expected) return true;
  change_ = OthersChange{size > expected ? OthersChange::kAdded : OthersChange::kCut, expected,
                         size, size > expected && !watch_.local};
  errno = 0;
  return false;
}

bool InPlaceWriter::ReadAfresh(uint64_t at, uint64_t length, std::string& out) const {
  // Where another writer bypasses this system, its cache may hold the
  // region as it was.
  if (!watch_.local) platform::DropCachedPages(fd_, at, length);
  return ReadRegion(fd_, at, static_cast<size_t>(length), out);
}

bool InPlaceWriter::StillEarlier(uint64_t at, uint64_t length) {
  if (!ReadAfresh(at, length, held_) ||
      !earlier_.Read(at, static_cast<size_t>(length), expected_)) {
    return false;
  }
  if (held_ == expected_) return true;
  if (held_.size() < length) {
    uint64_t size = held_.size() + at;
    SizeNow(size);
    change_ = OthersChange{OthersChange::kCut, Expected(), size};
  } else {
    const auto differs = std::mismatch(held_.begin(), held_.end(), expected_.begin()).first;
    change_ = OthersChange{OthersChange::kWrittenOver, Expected(),
                           at + static_cast<uint64_t>(differs - held_.begin())};
  }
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
    if (!SizeIs(Expected())) return false;
    OthersKeptOut();
    const bool watched = proving_ || (written_ >= earlier_size_ && !watch_.local);
    uint64_t length = bytes.size();
    if (written_ < earlier_size_) length = std::min(length, earlier_size_ - written_);
    if (watched) length = std::min(length, kWatchedBlock);
    const std::string_view part = bytes.substr(0, static_cast<size_t>(length));
    bool done = false;
    if (written_ < earlier_size_) {
      done = (!proving_ || StillEarlier(written_, part.size())) && WriteOver(part);
    } else {
      done = watch_.local ? Append(part) : WriteAtEnd(part);
    }
    if (!done) return false;
    bytes.remove_prefix(part.size());
  }
  return true;
}

void InPlaceWriter::Wrote(uint64_t at, std::string_view bytes) {
  whole_.Add(bytes);
  own_.push_back(OwnWrite{at, bytes.size(), DigestOf(bytes)});
}

bool InPlaceWriter::WriteOver(std::string_view bytes) {
  if (!Appending(false) || !WriteRegion(fd_, written_, bytes)) return false;
  Wrote(written_, bytes);
  written_ += bytes.size();
  return true;
}

bool InPlaceWriter::WriteAtEnd(std::string_view bytes) {
  // Right after the size look: an append made by a size held stale lands
  // here only in the moment between the two.
  if (!Appending(false) || !WriteRegion(fd_, written_, bytes)) return false;
  Wrote(written_, bytes);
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
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < n) return false;
    const uint64_t landed = static_cast<uint64_t>(end) - static_cast<uint64_t>(n);
    Wrote(landed, bytes.substr(0, static_cast<size_t>(n)));
    const uint64_t expected = written_;
    written_ += static_cast<uint64_t>(n);
    bytes.remove_prefix(static_cast<size_t>(n));
    // Another program's append came first: its bytes lie before these.
    if (landed != expected) {
      change_ = OthersChange{OthersChange::kAdded, expected, landed};
      errno = 0;
      return false;
    }
  }
  return true;
}

uint64_t InPlaceWriter::Expected() const {
  return cut_ ? written_ : std::max(earlier_size_, written_);
}

bool InPlaceWriter::CutToWritten() {
  OthersKeptOut();
  // What the cut removes must be the earlier content still: a write of
  // another program's there would go with it. The size is looked at last,
  // right before the cut.
  if (proving_ && written_ < earlier_size_) {
    for (uint64_t at = written_; at < earlier_size_; at += kWatchedBlock) {
      if (!StillEarlier(at, std::min(kWatchedBlock, earlier_size_ - at))) return false;
    }
  }
  if (!SizeIs(Expected())) return false;
  if (written_ >= earlier_size_) return true;
  if (platform::Ops().Ftruncate(fd_, static_cast<off_t>(written_)) != 0) return false;
  cut_ = true;
  return true;
}

}  // namespace tenvik::writers
