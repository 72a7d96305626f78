#include "writers/in_place/stopped_write.h"

#include <algorithm>
#include <cstring>

#include "writers/block_reader.h"

namespace tenvik::writers {

namespace {

// The first `length` bytes of each, compared.
bool Same(std::string_view a, std::string_view b, size_t length) {
  return length == 0 || std::memcmp(a.data(), b.data(), length) == 0;
}

// Reads the file and both copies in step, block by block (each reader
// fills whole blocks up to its end), and finds the ranges.
bool Compare(BlockReader& now, BlockReader& old_copy, BlockReader& new_copy,
             WhereItStopped& where) {
  const uint64_t old_size = old_copy.size();
  DigestBuilder earlier, fresh, tail;
  bool new_differs = false;
  bool tail_differs = false;
  uint64_t size = 0;
  for (uint64_t at = 0;;) {
    std::string_view bytes, old_bytes, new_bytes;
    if (!now.Next(bytes) || !old_copy.Next(old_bytes) || !new_copy.Next(new_bytes)) return false;
    if (bytes.empty() && old_bytes.empty() && new_bytes.empty()) break;
    earlier.Add(old_bytes);
    fresh.Add(new_bytes);
    size += bytes.size();
    // The new content from the start, up to its first difference.
    if (!new_differs && !bytes.empty()) {
      const size_t common = std::min(bytes.size(), new_bytes.size());
      const size_t agree = static_cast<size_t>(
          std::mismatch(bytes.begin(), bytes.begin() + common, new_bytes.begin()).first -
          bytes.begin());
      where.new_prefix = at + agree;
      new_differs = agree < bytes.size();
    }
    // The earlier content up to its end: the last byte that differs.
    const size_t in_old = at < old_size ? static_cast<size_t>(std::min<uint64_t>(
                                              bytes.size(), old_size - at))
                                        : 0;
    if (!Same(bytes, old_bytes, in_old)) {
      size_t last = in_old;
      while (last > 0 && bytes[last - 1] == old_bytes[last - 1]) --last;
      where.earlier_from = at + last;
    }
    // Beyond the earlier end: the new content's bytes at their offsets.
    if (bytes.size() > in_old) {
      const std::string_view beyond = bytes.substr(in_old);
      tail.Add(beyond);
      if (!tail_differs) {
        const std::string_view own =
            new_bytes.size() > in_old ? new_bytes.substr(in_old) : std::string_view();
        const size_t common = std::min(beyond.size(), own.size());
        const size_t agree = static_cast<size_t>(
            std::mismatch(beyond.begin(), beyond.begin() + common, own.begin()).first -
            beyond.begin());
        where.own_tail += agree;
        tail_differs = agree < beyond.size();
      }
    }
    at += std::max({bytes.size(), old_bytes.size(), new_bytes.size()});
  }
  where.size = size;
  where.old_size = old_size;
  where.new_size = new_copy.size();
  where.earlier_digest = earlier.Finish();
  where.new_digest = fresh.Finish();
  where.tail_digest = tail.Finish();
  return true;
}

StoppedWrite Judge(const CopiesNoted& noted, WhereItStopped& where) {
  if ((noted.earlier && *noted.earlier != where.earlier_digest) ||
      (noted.fresh && *noted.fresh != where.new_digest)) {
    return StoppedWrite::kCopyChanged;
  }
  const uint64_t size = where.size;
  const uint64_t old_size = where.old_size;
  if (size == where.new_size && where.new_prefix == size) return StoppedWrite::kFinished;
  // The front: the new content up to a point, the earlier after it.
  if (where.earlier_from > where.new_prefix) return StoppedWrite::kChangedSince;
  where.new_up_to = where.earlier_from;
  if (size == old_size) return StoppedWrite::kHalfWritten;
  // Shorter: only a cut of the earlier content's rest, after the new
  // content whole.
  if (size < old_size) {
    return where.new_prefix >= where.new_size ? StoppedWrite::kHalfWritten
                                              : StoppedWrite::kChangedSince;
  }
  const uint64_t beyond = size - old_size;
  if (where.own_tail == beyond) return StoppedWrite::kHalfWritten;
  // Beyond the earlier end, bytes that are not all the new content's: what
  // the put-back noted it keeps there, proved by its digest.
  if (noted.kept_others && noted.kept_others->length == beyond &&
      noted.kept_others->digest == where.tail_digest) {
    return StoppedWrite::kHalfWrittenThenAdded;
  }
  // Or, where the front holds some of the earlier content, none of the
  // writers has bytes of its own there: another program's, unless they
  // begin as the new content does (then they may be the new content's
  // part, written back in front of it by an earlier version's put-back).
  if (where.new_prefix < old_size && where.own_tail == 0) {
    return StoppedWrite::kHalfWrittenThenAdded;
  }
  return StoppedWrite::kChangedSince;
}

std::string Bytes(uint64_t n) { return std::to_string(n); }

}  // namespace

StoppedWrite HowTheWriteLeft(int fd, const std::string& old_content, const std::string& new_content,
                             const CopiesNoted& noted, WhereItStopped* where) {
  BlockReader now(fd);
  BlockReader old_copy(old_content);
  BlockReader new_copy(new_content);
  if (!now.ok() || !old_copy.ok() || !new_copy.ok()) return StoppedWrite::kUnreadable;
  WhereItStopped found;
  if (!Compare(now, old_copy, new_copy, found)) return StoppedWrite::kUnreadable;
  const StoppedWrite judged = Judge(noted, found);
  if (where != nullptr) *where = found;
  return judged;
}

std::string WhatItHolds(const WhereItStopped& where) {
  std::string holds = "it holds " + Bytes(where.size) + " bytes";
  const uint64_t front = std::min(where.size, where.old_size);
  // Only where the front holds the two contents in order: anything else
  // is told by its size alone.
  if (where.earlier_from > where.new_prefix) return holds;
  std::string ranges;
  auto add = [&](uint64_t from, uint64_t to, const std::string& what) {
    if (from >= to) return;
    ranges += (ranges.empty() ? ": " : "; ") + std::string("from byte ") + Bytes(from) +
              " to byte " + Bytes(to) + ", " + what;
  };
  add(0, std::min(where.earlier_from, front), "the new content");
  add(where.earlier_from, front, "its earlier content");
  if (where.size > where.old_size) {
    const uint64_t own_end = where.old_size + where.own_tail;
    add(where.old_size, own_end, "the new content");
    add(own_end, where.size, "bytes that are neither content's at those offsets");
  }
  return holds + ranges;
}

}  // namespace tenvik::writers
