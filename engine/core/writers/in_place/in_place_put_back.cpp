// InPlaceWriter::PutEarlierBack: the earlier content written back over the
// writer's own bytes, and another program's bytes moved to follow it.
// Every stretch is proved to hold what it must right before it is written
// over or cut away, so another program's write there is never lost.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"
#include "writers/in_place/file_region.h"
#include "writers/in_place/in_place_writer.h"

namespace tenvik::writers {

bool InPlaceWriter::StillOwn(const OwnWrite& own) {
  if (!ReadAfresh(own.at, own.length, held_)) return false;
  if (held_.size() == own.length && DigestOf(held_) == own.digest) return true;
  errno = 0;
  return false;
}

bool InPlaceWriter::StillTheirs(const TailPart& part, const std::string& others) {
  if (!ReadAfresh(part.at, part.length, held_)) return false;
  if (std::string_view(held_) ==
      std::string_view(others).substr(static_cast<size_t>(part.others_at),
                                      static_cast<size_t>(part.length))) {
    return true;
  }
  errno = 0;
  return false;
}

bool InPlaceWriter::Proved(const TailPart& part, const std::string& others) {
  return part.own != nullptr ? StillOwn(*part.own) : StillTheirs(part, others);
}

bool InPlaceWriter::ReadTail(uint64_t from, uint64_t to, std::vector<TailPart>& parts,
                             std::string& others) {
  auto own = std::find_if(own_.begin(), own_.end(),
                          [&](const OwnWrite& write) { return write.at + write.length > from; });
  for (uint64_t at = from; at < to;) {
    if (own != own_.end() && own->at <= at) {
      parts.push_back(TailPart{own->at, own->length, &*own});
      at = own->at + own->length;
      ++own;
      continue;
    }
    const uint64_t until = std::min({to, at + kWatchedBlock, own != own_.end() ? own->at : to});
    const size_t at_others = others.size();
    std::string bytes;
    if (!ReadAfresh(at, until - at, bytes)) return false;
    if (bytes.size() != until - at) {  // cut while it was read
      errno = 0;
      return false;
    }
    others += bytes;
    parts.push_back(TailPart{at, until - at, nullptr, at_others});
    at = until;
  }
  return true;
}

bool InPlaceWriter::EarlierOverOwn() {
  // From the last block to the first: stopped anywhere, the file holds the
  // new content up to a point and the earlier after it, as a write stopped
  // there would, which the next run knows how to put back.
  for (auto own_write = own_.rbegin(); own_write != own_.rend(); ++own_write) {
    const OwnWrite& own = *own_write;
    if (own.at >= earlier_size_) continue;
    // A write of another program behind the write position stays.
    if (!StillOwn(own)) return false;
    if (!earlier_.Read(own.at, static_cast<size_t>(own.length), expected_) ||
        !WriteRegion(fd_, own.at, expected_)) {
      return false;
    }
  }
  return true;
}

bool InPlaceWriter::EarlierBeyondTheCut() {
  // The file was cut to what was written: the rest of the earlier content
  // goes back after it, each block right after a look at the size shows
  // nothing added meanwhile.
  for (uint64_t at = written_; at < earlier_size_;) {
    uint64_t size = 0;
    if (!SizeNow(size)) return false;
    if (size != at) {
      errno = 0;
      return false;
    }
    const auto length = static_cast<size_t>(std::min(kWatchedBlock, earlier_size_ - at));
    if (!earlier_.Read(at, length, expected_) || !WriteRegion(fd_, at, expected_)) return false;
    at += length;
  }
  return true;
}

bool InPlaceWriter::OthersAfterTheEarlier(uint64_t end) {
  std::vector<TailPart> parts;
  std::string others;
  if (!ReadTail(earlier_size_, end, parts, others)) return false;
  const bool own_beyond = std::any_of(parts.begin(), parts.end(),
                                      [](const TailPart& part) { return part.own != nullptr; });
  if (!own_beyond) {
    // What another program added lies at the earlier end already.
    kept_of_others_ = end - earlier_size_;
    return true;
  }
  // Another program's bytes go right after the earlier content, and with
  // them whatever it adds while this is done. Each part of what lay there
  // is proved right before it is first written over or cut away.
  size_t next = 0;  // the first part not yet proved
  uint64_t placed = 0;
  for (;;) {
    while (placed < others.size()) {
      const uint64_t target = earlier_size_ + placed;
      while (next < parts.size() && parts[next].at <= target) {
        if (!Proved(parts[next], others)) return false;
        ++next;
      }
      uint64_t length = std::min<uint64_t>(others.size() - placed, kWatchedBlock);
      if (next < parts.size()) length = std::min(length, parts[next].at - target);
      if (!WriteRegion(fd_, target,
                       std::string_view(others).substr(static_cast<size_t>(placed),
                                                       static_cast<size_t>(length)))) {
        return false;
      }
      placed += length;
    }
    uint64_t now = 0;
    if (!SizeNow(now)) return false;
    if (now == end) break;
    if (now < end || !ReadTail(end, now, parts, others)) {
      errno = 0;  // cut meanwhile, or while it was read
      return false;
    }
    end = now;
  }
  // What lies beyond is cut away: only once it is proved to be what was there.
  for (; next < parts.size(); ++next) {
    if (!Proved(parts[next], others)) return false;
  }
  uint64_t now = 0;
  if (!SizeNow(now)) return false;
  if (now != end) {
    errno = 0;
    return false;
  }
  kept_of_others_ = others.size();
  return platform::Ops().Ftruncate(fd_, static_cast<off_t>(earlier_size_ + others.size())) == 0;
}

bool InPlaceWriter::PutEarlierBack() {
  if (!Appending(false)) return false;
  uint64_t end = 0;
  if (!SizeNow(end)) return false;
  // Cut by another program, or added to after this writer's own cut (the
  // earlier content would be written over what it added): left as it is.
  if (end < Expected() || (cut_ && end != written_)) {
    errno = 0;
    return false;
  }
  // What lies beyond the earlier end first, then the part written over:
  // the file then always begins as a write stopped part-way leaves it.
  if (cut_ ? !EarlierBeyondTheCut() : !OthersAfterTheEarlier(end)) return false;
  if (!EarlierOverOwn()) return false;
  return platform::Ops().Fsync(fd_) == 0;
}

}  // namespace tenvik::writers
