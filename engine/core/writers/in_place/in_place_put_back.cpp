// InPlaceWriter::PutEarlierBack: the earlier content written back over the
// writer's own bytes, and another program's bytes moved to follow it.
// Every stretch is proved to hold what it must right before it is written
// over or cut away, so another program's write there is never lost; where
// that stops the put-back once it changed the file, what the file holds is
// told byte by byte.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_ops.h"
#include "writers/in_place/file_region.h"
#include "writers/in_place/in_place_writer.h"

namespace tenvik::writers {

namespace {

// Further appends are followed this many times at most before the
// put-back gives up: a program that appends faster than it moves keeps
// what it wrote, and the record says where.
constexpr int kMostRounds = 1000;


}  // namespace

std::string InPlaceWriter::Holding(uint64_t size, const std::vector<Stretch>& stretches) const {
  // Where a cut of the writer's own set the size back after another
  // program's, what lies from there is what was read: zeros.
  const uint64_t content_end = std::min(size, zeros_from_);
  std::string text = "it holds " + std::to_string(size) + " bytes";
  char separator = ':';
  auto add = [&](uint64_t from, uint64_t to, const std::string& what) {
    text += separator;
    text += " from byte " + std::to_string(from) + " to byte " + std::to_string(to) + ", " + what;
    separator = ';';
  };
  for (const Stretch& stretch : stretches) {
    const uint64_t to = std::min(stretch.to, content_end);
    if (stretch.from < to) add(stretch.from, to, stretch.what);
  }
  if (content_end < size) {
    add(content_end, size,
        "zeros: another program cut it there or shorter right before a cut of this run's, which "
        "made it longer again");
  }
  return text;
}

bool InPlaceWriter::StillOwn(const OwnWrite& own) {
  std::string_view held;
  if (!ReadAfresh(own.at, own.length, held)) return false;
  if (held.size() == own.length && DigestOf(held) == own.digest) return true;
  errno = 0;
  return false;
}

bool InPlaceWriter::ProvedFrom(const TailPart& part, uint64_t from, const std::string& others,
                               bool keep) {
  const uint64_t to = part.at + part.length;
  std::string_view held;
  if (!ReadAfresh(from, to - from, held)) return false;
  std::string_view expected;
  if (part.own == nullptr) {
    expected = std::string_view(others).substr(static_cast<size_t>(part.others_at + from - part.at),
                                               static_cast<size_t>(to - from));
  } else if (from == part.at) {
    if (held.size() == part.length && DigestOf(held) == part.own->digest) {
      if (keep) {
        last_own_.assign(held);
        last_own_at_ = part.at;
      }
      return true;
    }
    errno = 0;
    return false;
  } else if (last_own_at_ == part.at) {
    expected = std::string_view(last_own_).substr(static_cast<size_t>(from - part.at));
  } else {
    errno = 0;  // never proved whole: nothing to prove its rest by
    return false;
  }
  if (held == expected) return true;
  errno = 0;
  return false;
}

bool InPlaceWriter::NotCut(uint64_t at_least) {
  uint64_t size = 0;
  if (!SettledSize(size)) return false;
  if (size >= at_least) return true;
  errno = 0;
  return false;
}

bool InPlaceWriter::ReadTail(uint64_t from, uint64_t to, std::vector<TailPart>& parts,
                             std::string& others, bool with_own) {
  auto own = !with_own ? own_.end()
                       : std::find_if(own_.begin(), own_.end(), [&](const OwnWrite& write) {
                           return write.at + write.length > from;
                         });
  for (uint64_t at = from; at < to;) {
    if (own != own_.end() && own->at <= at) {
      parts.push_back(TailPart{own->at, own->length, &*own});
      at = own->at + own->length;
      ++own;
      continue;
    }
    const uint64_t until = std::min({to, at + kWatchedBlock, own != own_.end() ? own->at : to});
    const size_t at_others = others.size();
    std::string_view bytes;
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

void InPlaceWriter::LeftWhileWritingBack(uint64_t from, uint64_t length, bool changed) {
  const int saved = errno;
  uint64_t size = 0;
  if (!SizeNow(size)) size = end_;
  std::vector<Stretch> stretches;
  stretches.push_back({0, changed ? from - length : from, "the new content"});
  if (changed) {
    stretches.push_back({from - length, from,
                         "the new content, with bytes another program wrote there since"});
  }
  stretches.push_back({from, earlier_size_, "its earlier content"});
  stretches.push_back({earlier_size_, size, "bytes another program added"});
  left_holding_ = Holding(size, stretches);
  errno = saved;
}

void InPlaceWriter::LeftBeyondTheCut(uint64_t at, uint64_t landed, uint64_t landed_end) {
  const int saved = errno;
  uint64_t size = 0;
  if (!SizeNow(size)) size = landed_end;
  // Where what it wrote last landed elsewhere, another program changed
  // the size first: it lies where that left the end.
  const bool moved = landed_end > landed;
  const uint64_t before = moved ? std::min(at, landed) : at;
  std::vector<Stretch> stretches;
  stretches.push_back({0, std::min(written_, before), "the new content"});
  stretches.push_back({written_, before, "its earlier content"});
  if (moved) {
    stretches.push_back({at, landed, "bytes another program added"});
    stretches.push_back({landed, landed_end,
                         "its earlier content from byte " + std::to_string(at) + " on"});
    stretches.push_back({landed_end, size, "bytes another program added"});
  } else {
    stretches.push_back({at, size, "bytes another program added"});
  }
  left_holding_ = Holding(size, stretches);
  errno = saved;
}

void InPlaceWriter::LeftWhileMoving(uint64_t placed, const std::vector<TailPart>& parts,
                                    size_t failed) {
  // Nothing moved: the file is the new content, as a write stopped there
  // leaves it (but where a cut set the size back after another program's).
  if (placed == 0 && zeros_from_ == UINT64_MAX) return;
  const int saved = errno;
  uint64_t size = 0;
  if (!SizeNow(size)) size = end_;
  const uint64_t head = std::min(written_, earlier_size_);
  std::vector<Stretch> stretches;
  stretches.push_back({0, head, "the new content"});
  stretches.push_back({head, earlier_size_, "its earlier content"});
  const uint64_t moved_end = earlier_size_ + placed;
  stretches.push_back(
      {earlier_size_, moved_end, "bytes another program added, moved there from further on"});
  // What lay beyond, as it lay: the new content's part beyond the earlier
  // end, and another program's bytes (some of which now stand twice).
  uint64_t seen_to = moved_end;
  for (size_t index = 0; index < parts.size(); ++index) {
    const TailPart& part = parts[index];
    const uint64_t to = part.at + part.length;
    if (to <= moved_end) continue;
    const uint64_t from = std::max(part.at, moved_end);
    std::string what = part.own != nullptr ? "the new content" : "bytes another program added";
    if (index == failed) what += ", with bytes another program wrote there since";
    const uint64_t first = part.others_at + (from - part.at);
    if (part.own == nullptr && first < placed) {
      what += " (a copy of " + std::to_string(std::min(placed - first, to - from)) +
              " of them stands from byte " + std::to_string(earlier_size_ + first) + ")";
    }
    stretches.push_back({from, to, std::move(what)});
    seen_to = to;
  }
  stretches.push_back({seen_to, size, "bytes another program added since"});
  left_holding_ = Holding(size, stretches);
  errno = saved;
}

bool InPlaceWriter::EarlierOverOwn() {
  // From the last block to the first: stopped anywhere, the file holds the
  // new content up to a point and the earlier after it, as a write stopped
  // there would, which the next run knows how to put back. What another
  // program appends meanwhile stays where it lands, after its earlier bytes.
  for (auto own_write = own_.rbegin(); own_write != own_.rend(); ++own_write) {
    const OwnWrite& own = *own_write;
    if (own.at >= earlier_size_) continue;
    // The copy first, then the proof, then a look once a cut under way is
    // done, then the write: a write of another program's behind the write
    // position stays, and so does a cut.
    std::string_view earlier;
    if (!earlier_.View(own.at, static_cast<size_t>(own.length), earlier)) return false;
    const bool still_own = StillOwn(own);
    if (!still_own || !NotCut(end_) || !WriteRegion(fd_, own.at, earlier)) {
      LeftWhileWritingBack(own.at + own.length, own.length, !still_own && errno == 0);
      return false;
    }
  }
  return true;
}

bool InPlaceWriter::EarlierBeyondTheCut() {
  // The file was cut: the rest of the earlier content goes back after
  // what is left, each block where the file ends. On a local file system
  // it is appended, and lands there only where nothing changed the size
  // meanwhile; elsewhere it is written right after a look at the size.
  for (uint64_t at = end_; at < earlier_size_;) {
    const auto length = static_cast<size_t>(std::min(kWatchedBlock, earlier_size_ - at));
    std::string_view earlier;
    if (!earlier_.View(at, length, earlier)) return false;
    uint64_t size = 0;
    if (!SizeNow(size)) return false;
    if (size != at) {
      LeftBeyondTheCut(at, 0, 0);
      errno = 0;
      return false;
    }
    if (watch_.local) {
      off_t end = 0;
      ssize_t n = -1;
      do {
        n = platform::Ops().WriteAtTheEnd(fd_, earlier.data(), length, end);
      } while (n < 0 && errno == EINTR);
      if (n < 0) return false;
      if (static_cast<uint64_t>(end) != at + static_cast<uint64_t>(n)) {
        end_ = static_cast<uint64_t>(end);
        LeftBeyondTheCut(at, end_ - static_cast<uint64_t>(n), end_);
        errno = 0;
        return false;
      }
      at += static_cast<uint64_t>(n);
    } else {
      if (!WriteRegion(fd_, at, earlier)) return false;
      at += length;
    }
    end_ = at;
  }
  return true;
}

bool InPlaceWriter::OthersAfterTheEarlier(uint64_t end) {
  std::vector<TailPart> parts;
  std::string others;
  if (!ReadTail(earlier_size_, end, parts, others, true)) return false;
  const bool own_beyond = std::any_of(parts.begin(), parts.end(),
                                      [](const TailPart& part) { return part.own != nullptr; });
  if (!own_beyond) {
    // What another program added lies at the earlier end already.
    end_ = end;
    kept_of_others_ = end - earlier_size_;
    return true;
  }
  // Another program's bytes go right after the earlier content, and with
  // them whatever it adds while this is done; then what lies beyond them
  // is cut away from the end, a part at a time. Each stretch is proved
  // right before it is written over or cut away, and the file looked at
  // once a cut under way is done.
  size_t next = 0;  // the first part not yet proved
  uint64_t placed = 0;
  auto stopped = [&](size_t failed) {
    LeftWhileMoving(placed, parts, failed);
    return false;
  };
  const size_t none = SIZE_MAX;
  for (int round = 0;; ++round) {
    if (round == kMostRounds) {
      errno = 0;
      return stopped(none);
    }
    while (placed < others.size()) {
      const uint64_t target = earlier_size_ + placed;
      const uint64_t length = std::min<uint64_t>(others.size() - placed, kWatchedBlock);
      // What the write goes over: the rest of the part proved last (its
      // start may hold what was moved already), then each part it reaches.
      if (next > 0) {
        const TailPart& last = parts[next - 1];
        if (last.at + last.length > target && !ProvedFrom(last, target, others, false)) {
          return stopped(next - 1);
        }
      }
      for (; next < parts.size() && parts[next].at < target + length; ++next) {
        if (!ProvedFrom(parts[next], parts[next].at, others, true)) return stopped(next);
      }
      if (!NotCut(end) ||
          !WriteRegion(fd_, target,
                       std::string_view(others).substr(static_cast<size_t>(placed),
                                                       static_cast<size_t>(length)))) {
        return stopped(none);
      }
      placed += length;
    }
    // What lies beyond is cut away from the end, a part at a time: each
    // proved right before its own cut, and the size what the last cut
    // left. Added to meanwhile, what was added goes after the rest.
    const uint64_t keep = earlier_size_ + others.size();
    bool added = false;
    std::string below;
    while (end > keep) {
      const size_t last = parts.size() - 1;
      const uint64_t from = std::max(parts[last].at, keep);
      if (!ProvedFrom(parts[last], from, others, false)) return stopped(last);
      if (!ReadBelow(from, below)) return stopped(none);
      uint64_t now = 0;
      if (!SettledSize(now)) return stopped(none);
      if (now < end) {
        errno = 0;  // cut meanwhile
        return stopped(none);
      }
      if (now > end) {
        if (!ReadTail(end, now, parts, others, false)) return stopped(none);
        end = now;
        added = true;
        break;
      }
      if (platform::Ops().Ftruncate(fd_, static_cast<off_t>(from)) != 0) return stopped(none);
      end = from;
      if (from == parts[last].at) parts.pop_back();
      next = std::min(next, parts.size());
      bool lengthened = false;
      if (!LookBelowTheCut(from, below, lengthened)) return stopped(none);
      if (lengthened) {
        errno = 0;
        return stopped(none);
      }
    }
    if (!added) break;
  }
  end_ = earlier_size_ + others.size();
  kept_of_others_ = others.size();
  return true;
}

bool InPlaceWriter::PutEarlierBack() {
  left_holding_.clear();
  uint64_t end = 0;
  if (!SettledSize(end)) return false;
  const bool cut = end_ < earlier_size_;
  // Cut by another program, or added to after this writer's own cut (the
  // earlier content would be written over what it added): left as it is.
  if (end < Expected() || (cut && end != end_)) {
    errno = 0;
    return false;
  }
  // What lies beyond the earlier end first, then the part written over:
  // the file then always begins as a write stopped part-way leaves it.
  if (cut ? !EarlierBeyondTheCut() : !OthersAfterTheEarlier(end)) return false;
  if (!EarlierOverOwn()) return false;
  if (platform::Ops().Fsync(fd_) != 0) return false;
  // Whatever was appended meanwhile lies after what was kept.
  uint64_t now = 0;
  if (SizeNow(now) && now > earlier_size_) kept_of_others_ = now - earlier_size_;
  return true;
}

}  // namespace tenvik::writers
