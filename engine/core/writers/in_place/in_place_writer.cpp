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

namespace {

std::string Bytes(uint64_t n) { return std::to_string(n); }

}  // namespace

std::string OthersChange::Text() const {
  switch (kind) {
    case kNone: return "";
    case kAdded:
      return std::string(at_least ? "at least " : "") + Bytes(found - expected) +
             " bytes were added at its end";
    case kCut: {
      if (lengthened) {
        return "it was cut to " + Bytes(kept_before) +
               " bytes or fewer right before this run cut it from the end, and that cut made it " +
               Bytes(found) + " bytes long again: it holds the first " + Bytes(kept_before) +
               " as the other program's cut left them, then zeros up to byte " + Bytes(found);
      }
      if (!past_the_cut) return "it was cut to " + Bytes(found) + " bytes";
      std::string text = "it was cut while it was written, and a block of the new content landed "
                         "after the cut: it holds " +
                         Bytes(found) + " bytes: the first " + Bytes(kept_before) +
                         " as the cut left them, ";
      if (kept_before < block_at) text += "then zeros up to byte " + Bytes(block_at) + ", ";
      return text + "then " + Bytes(found - block_at) + " bytes of the new content";
    }
    case kWrittenOver:
      return "other bytes were found from byte " + Bytes(found) +
             " on, which it had not yet written over";
    case kHeldPastTheBreakTime:
      return "this run was held past the system's lease break time while it changed bytes " +
             Bytes(block_at) + " to " + Bytes(block_end) +
             ", and another program asked for the file meanwhile: what that program wrote there "
             "before them may have been written over";
  }
  return "";
}

InPlaceWriter::InPlaceWriter(int fd, uint64_t earlier_size, EarlierBytes& earlier, Watch watch)
    : fd_(fd),
      earlier_size_(earlier_size),
      earlier_(earlier),
      watch_(std::move(watch)),
      proving_(!watch_.others_kept_out || watch_.promise.count() <= 0),
      end_(earlier_size) {}

bool InPlaceWriter::OthersKeptOut() {
  // Updates: asked right before the write it covers, and from the first
  // no on every region is proved. A lease that shows no break then keeps
  // others out for the system's break time from this moment at least.
  if (proving_) return false;
  asked_at_ = platform::Ops().LeaseClock();
  if (!watch_.others_kept_out()) proving_ = true;
  return !proving_;
}

bool InPlaceWriter::PromiseKept(uint64_t at, uint64_t end) {
  // Proved blocks need no promise; a block written within the break time
  // of its check was written while whoever asked still waited.
  if (proving_) return true;
  if (platform::Ops().LeaseClock() - asked_at_ <= watch_.promise.count()) return true;
  // Held longer (a stop, a debugger, a suspended machine): a program that
  // asked after the check may have been let in before the block landed.
  if (watch_.others_kept_out()) return true;
  proving_ = true;
  change_ = OthersChange{OthersChange::kHeldPastTheBreakTime, Expected(), Expected()};
  change_.block_at = at;
  change_.block_end = end;
  errno = 0;
  return false;
}

bool InPlaceWriter::SizeNow(uint64_t& size) const {
  struct statx now {};
  if (platform::Ops().Statx(fd_, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) != 0) {
    return false;
  }
  size = now.stx_size;
  return true;
}

std::optional<ContentDigest> InPlaceWriter::DigestNow(uint64_t size) const {
  DigestBuilder digest;
  std::string_view block;
  for (uint64_t at = 0; at < size; at += block.size()) {
    if (!ReadAfresh(at, std::min(kWatchedBlock, size - at), block)) return std::nullopt;
    if (block.empty()) {
      errno = EIO;  // cut meanwhile: it no longer holds what was written
      return std::nullopt;
    }
    digest.Add(block);
  }
  return digest.Finish();
}

void InPlaceWriter::WaitForACutUnderWay() const {
  // A search for data takes the file's lock, which a cut holds until the
  // size is set (ext4, tmpfs, btrfs); the answer itself is not needed.
  if (watch_.local) platform::Ops().SeekData(fd_, 0);
}

bool InPlaceWriter::SettledSize(uint64_t& size) const {
  WaitForACutUnderWay();
  return SizeNow(size);
}

bool InPlaceWriter::SizeIs(uint64_t expected, bool wait) {
  if (wait) WaitForACutUnderWay();
  uint64_t size = 0;
  if (!SizeNow(size)) return false;
  if (size == expected) return true;
  // The figure once a cut under way is done.
  if (!wait && size < expected) SettledSize(size);
  change_ = OthersChange{size > expected ? OthersChange::kAdded : OthersChange::kCut, expected,
                         size, size > expected && !watch_.local};
  if (size < expected) PastTheCut(size);
  errno = 0;
  return false;
}

void InPlaceWriter::PastTheCut(uint64_t size) {
  // A cut that began right before a block's write made the write wait,
  // then land past the end the cut left: the file ends with that block,
  // and zeros nobody wrote lie before it.
  if (own_.empty()) return;
  const OwnWrite& last = own_.back();
  if (last.at == 0 || last.at + last.length != size) return;
  const uint64_t kept = ContentEnd(last.at);
  if (kept == last.at) return;  // nothing but what a cut there would leave
  change_.past_the_cut = true;
  change_.block_at = last.at;
  change_.kept_before = kept;
}

uint64_t InPlaceWriter::ContentEnd(uint64_t to) const {
  uint64_t kept = to;
  std::string_view before;
  while (kept > 0) {
    const uint64_t from = kept > kWatchedBlock ? kept - kWatchedBlock : 0;
    if (!ReadAfresh(from, kept - from, before) || before.size() != kept - from) return to;
    const size_t nonzero = before.find_last_not_of('\0');
    if (nonzero != std::string::npos) return from + nonzero + 1;
    kept = from;
  }
  return 0;
}

bool InPlaceWriter::ReadBelow(uint64_t to, std::string& below) const {
  const uint64_t from = to > kBelowTheCut ? to - kBelowTheCut : 0;
  std::string_view held;
  if (!ReadAfresh(from, to - from, held)) return false;
  below.assign(held);
  return true;
}

bool InPlaceWriter::LookBelowTheCut(uint64_t to, const std::string& below, bool& lengthened) {
  lengthened = false;
  const uint64_t from = to - below.size();
  std::string_view now;
  if (!ReadAfresh(from, below.size(), now)) return false;
  if (now == below) return true;
  // A write of another program's there is left to the proofs that follow;
  // zeros from the first byte that differs up to the cut are what a cut
  // made after another program's leaves.
  const size_t differs = static_cast<size_t>(
      std::mismatch(now.begin(), now.end(), below.begin(), below.end()).first - now.begin());
  if (now.size() != below.size() || now.find_first_not_of('\0', differs) != std::string::npos) {
    return true;
  }
  lengthened = true;
  zeros_from_ = ContentEnd(from + differs);
  return true;
}

bool InPlaceWriter::ReadAfresh(uint64_t at, uint64_t length, std::string_view& out) const {
  // Where another writer bypasses this system, its cache may hold the
  // region as it was.
  if (!watch_.local) platform::DropCachedPages(fd_, at, length);
  if (!block_) block_.reset(new char[kWatchedBlock]);
  size_t got = 0;
  if (!ReadRegionInto(fd_, at, static_cast<size_t>(std::min(length, kWatchedBlock)), block_.get(),
                      got)) {
    return false;
  }
  out = std::string_view(block_.get(), got);
  return true;
}

bool InPlaceWriter::StillEarlier(uint64_t at, uint64_t length) {
  // The copy first: the file's read is the proof, as close to the write as can be.
  std::string_view expected;
  std::string_view held;
  if (!earlier_.View(at, static_cast<size_t>(length), expected) || !ReadAfresh(at, length, held)) {
    return false;
  }
  if (held == expected) return true;
  if (held.size() < length) {
    uint64_t size = held.size() + at;
    SettledSize(size);
    change_ = OthersChange{OthersChange::kCut, Expected(), size};
  } else {
    const auto differs = std::mismatch(held.begin(), held.end(), expected.begin()).first;
    change_ = OthersChange{OthersChange::kWrittenOver, Expected(),
                           at + static_cast<uint64_t>(differs - held.begin())};
  }
  errno = 0;
  return false;
}

bool InPlaceWriter::WriteBlock(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!SizeIs(Expected(), false)) return false;
    OthersKeptOut();
    const bool over = written_ < earlier_size_;
    const bool watched = proving_ || (!over && !watch_.local);
    uint64_t length = bytes.size();
    if (over) length = std::min(length, earlier_size_ - written_);
    if (watched) length = std::min(length, kWatchedBlock);
    const std::string_view part = bytes.substr(0, static_cast<size_t>(length));
    const uint64_t at = written_;
    bool done = false;
    if (over) {
      // Proved, then the size looked at once a cut under way is done: a
      // cut that began while the region was read is seen before the write.
      done = (!proving_ || (StillEarlier(at, part.size()) && SizeIs(Expected(), true))) &&
             WriteOver(part);
    } else {
      // Appended on every file system, even where the system may place
      // an append by a size it holds stale (FUSE, network): through the
      // mount itself an append and this write then land whole one after
      // the other, and the fresh look just made leaves such a size stale
      // only for the moment between the two.
      done = Append(part);
    }
    if (!done || !PromiseKept(at, written_)) return false;
    bytes.remove_prefix(part.size());
  }
  return true;
}

void InPlaceWriter::Wrote(uint64_t at, std::string_view bytes) {
  whole_.Add(bytes);
  // Kept a watched block at a time: each is proved by one read.
  for (uint64_t from = 0; from < bytes.size(); from += kWatchedBlock) {
    const std::string_view part = bytes.substr(static_cast<size_t>(from), kWatchedBlock);
    own_.push_back(OwnWrite{at + from, part.size(), DigestOf(part)});
  }
  written_ += bytes.size();
  end_ = std::max(end_, written_);
}

bool InPlaceWriter::WriteOver(std::string_view bytes) {
  if (!WriteRegion(fd_, written_, bytes)) return false;
  Wrote(written_, bytes);
  return true;
}

bool InPlaceWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    off_t end = 0;
    const ssize_t n = platform::Ops().WriteAtTheEnd(fd_, bytes.data(), bytes.size(), end);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const uint64_t landed = static_cast<uint64_t>(end) - static_cast<uint64_t>(n);
    const uint64_t expected = written_;
    Wrote(landed, bytes.substr(0, static_cast<size_t>(n)));
    bytes.remove_prefix(static_cast<size_t>(n));
    if (landed == expected) continue;
    if (landed > expected) {
      // Another program's append came first: its bytes lie before these.
      change_ = OthersChange{OthersChange::kAdded, expected, landed, !watch_.local};
    } else {
      // Another program's cut came first: these follow what it left.
      change_ = OthersChange{OthersChange::kCut, expected, static_cast<uint64_t>(end)};
      change_.past_the_cut = true;
      change_.block_at = landed;
      change_.kept_before = landed;
    }
    errno = 0;
    return false;
  }
  return true;
}

bool InPlaceWriter::CutToWritten() {
  OthersKeptOut();
  if (end_ <= written_) return SizeIs(Expected(), proving_);
  // From the end, a block at a time: what each cut removes must be the
  // earlier content still, proved right before, and the size what the
  // last cut left, looked at last, once a cut under way is done. Under a
  // lease that keeps others out, one cut. Where proved, the bytes right
  // below each cut are read before and after it: a cut can lengthen a
  // file another program cut meanwhile, and that is told, never proved
  // over.
  while (end_ > written_) {
    if (end_ != earlier_size_) OthersKeptOut();
    const bool proved = proving_;
    const uint64_t from = proved && end_ - written_ > kWatchedBlock ? end_ - kWatchedBlock
                                                                     : written_;
    std::string below;
    if (proved && (!StillEarlier(from, end_ - from) || !ReadBelow(from, below))) return false;
    if (!SizeIs(end_, proved)) return false;
    if (platform::Ops().Ftruncate(fd_, static_cast<off_t>(from)) != 0) return false;
    const uint64_t cut_from = end_;
    end_ = from;
    bool lengthened = false;
    if (proved && !LookBelowTheCut(from, below, lengthened)) return false;
    if (lengthened) {
      change_ = OthersChange{OthersChange::kCut, cut_from, from};
      change_.lengthened = true;
      change_.kept_before = zeros_from_;
      errno = 0;
      return false;
    }
    if (!PromiseKept(from, cut_from)) return false;
  }
  return true;
}

bool InPlaceWriter::HoldsTheEarlier() const {
  uint64_t size = 0;
  if (!SizeNow(size)) return false;
  if (size != earlier_size_) {
    errno = 0;
    return false;
  }
  std::string_view expected;
  std::string_view held;
  for (uint64_t at = 0; at < size; at += held.size()) {
    const uint64_t length = std::min(kWatchedBlock, size - at);
    if (!earlier_.View(at, static_cast<size_t>(length), expected) ||
        !ReadAfresh(at, length, held)) {
      return false;
    }
    if (held != expected) {
      errno = 0;
      return false;
    }
  }
  return true;
}

}  // namespace tenvik::writers
