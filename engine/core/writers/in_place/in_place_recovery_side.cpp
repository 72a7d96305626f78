// The writer's part in recovering a write a kill stopped: what a put-back
// keeps of another program's (which the record notes first), and a stopped
// write taken over by the next run as if this writer had made it, so that
// its put-back goes in the run's own order and leaves the run's own shapes.
#include <algorithm>
#include <vector>

#include "platform/file_ops.h"

#include "writers/in_place/in_place_writer.h"

namespace tenvik::writers {

bool InPlaceWriter::OthersBeyondTheEarlierEnd(uint64_t& length, ContentDigest& digest) {
  length = 0;
  digest = DigestOf("");
  uint64_t end = 0;
  if (!SizeNow(end)) return false;
  // After a cut of its own the put-back keeps nothing beyond the earlier end.
  if (end <= earlier_size_ || end_ < earlier_size_) return true;
  std::vector<TailPart> parts;
  std::string others;
  if (!ReadTail(earlier_size_, end, parts, others, true)) return false;
  length = others.size();
  digest = DigestOf(others);
  return true;
}

bool InPlaceWriter::TakeOverStopped(EarlierBytes& fresh, uint64_t new_up_to, uint64_t own_end,
                                    uint64_t size) {
  own_.clear();
  // Kept a watched block at a time, as the writer keeps its own writes:
  // each is proved by one read right before it is written over or cut.
  auto adopt = [&](uint64_t from, uint64_t to) {
    for (uint64_t at = from; at < to;) {
      const auto length = static_cast<size_t>(std::min(kWatchedBlock, to - at));
      std::string_view bytes;
      if (!fresh.View(at, length, bytes)) return false;
      own_.push_back(OwnWrite{at, length, DigestOf(bytes)});
      at += length;
    }
    return true;
  };
  if (!adopt(0, std::min(new_up_to, earlier_size_)) || !adopt(earlier_size_, own_end)) {
    return false;
  }
  written_ = new_up_to;
  end_ = size;
  return true;
}

bool InPlaceWriter::CutOwnPartFromTheEnd() {
  // The size first, as before every step: a cut begun meanwhile is seen
  // at the next look, which waits for it, before anything is cut.
  uint64_t start = 0;
  if (!SizeNow(start)) return false;
  if (start != end_) {
    errno = 0;
    return false;
  }
  while (!own_.empty() && own_.back().at >= earlier_size_) {
    const OwnWrite& own = own_.back();
    uint64_t size = 0;
    if (!StillOwn(own)) return false;
    if (!SettledSize(size)) return false;
    // Added to or cut meanwhile: whatever lies at the end is another's.
    if (size != own.at + own.length) {
      errno = 0;
      return false;
    }
    if (platform::Ops().Ftruncate(fd_, static_cast<off_t>(own.at)) != 0) return false;
    end_ = own.at;
    own_.pop_back();
  }
  return true;
}

}  // namespace tenvik::writers
