#pragma once
// What a write in place that was stopped part-way can have left in its
// file, told by comparing the file with the copies of its earlier and its
// new content range by range: each byte is one content's at its own
// offset, or another program's.
//
// The writers (the run's, its put-back, Undo's, and the next run's
// recovery through the same writer) change a file in steps that keep its
// shapes few. The run's write puts the new content over the earlier one
// from the start, appends the part beyond the earlier end, and cuts a
// shorter file from its end, a block at a time. A put-back first settles
// what lies beyond the earlier end (cuts its own part from the end, moves
// another program's bytes there, or appends the earlier content's rest
// after a cut), then writes the earlier content back from the last block
// to the first. Stopped anywhere, the file holds:
// - the new content up to some point and the earlier after it, as long as
//   the earlier content;
// - that, followed by the new content's part beyond the earlier end (or a
//   first stretch of it), at its own offsets;
// - the new content whole followed by the earlier content's bytes at the
//   same offsets, shorter than the earlier content (a cut stopped);
// - the new content whole once the write finished.
// Another program may have added to its end: what follows the earlier end
// is taken for another program's only where it is proved to be none of the
// new content: where the front holds some of the earlier content back
// (the put-back had settled its end first, or the write never passed the
// earlier end) and the first byte there differs from the new content's, or
// where the put-back noted the length and digest of what it kept there.
// Anything else was written by someone else afterwards.
#include <cstdint>
#include <optional>
#include <string>

#include "writers/content_digest.h"

namespace tenvik::writers {

enum class StoppedWrite {
  kFinished,              // the file holds the new content whole
  kHalfWritten,           // the two contents' bytes alone, each at its own offsets, as above
  kHalfWrittenThenAdded,  // so up to the earlier end, another program's bytes after it
  kChangedSince,          // none of these
  kUnreadable,            // one of the three could not be read (errno set)
  // A copy no longer holds what it held when the write began (its digest
  // differs from the one recorded): the file cannot be judged by it.
  kCopyChanged,
};

// What a put-back noted of another program's bytes it keeps at the
// earlier end, before it changed anything there.
struct KeptOthers {
  uint64_t length = 0;
  ContentDigest digest;
};

// What the record says of the copies and of the write; each unknown where
// an earlier version wrote the record.
struct CopiesNoted {
  std::optional<ContentDigest> earlier;
  std::optional<ContentDigest> fresh;
  std::optional<KeptOthers> kept_others;
};

// Where the stopped write left off, range by range.
struct WhereItStopped {
  // The file holds the new content up to here and the earlier content
  // after it, up to the earlier end or its own end (kHalfWritten and
  // kHalfWrittenThenAdded).
  uint64_t new_up_to = 0;
  // How far the file agrees with the new content from its start, and from
  // where on it agrees with the earlier content up to the earlier end or
  // its own end.
  uint64_t new_prefix = 0;
  uint64_t earlier_from = 0;
  // Beyond the earlier end: how many bytes from there on are the new
  // content's at their own offsets.
  uint64_t own_tail = 0;
  uint64_t size = 0;      // the file's
  uint64_t old_size = 0;  // the earlier content's
  uint64_t new_size = 0;
  // Of the copies as read, and of the file's bytes beyond the earlier end.
  ContentDigest earlier_digest;
  ContentDigest new_digest;
  ContentDigest tail_digest;
};

// The file is open as `fd` (for reading), read through it from its start:
// a lease held on it stays unbroken. The copies are read whole.
StoppedWrite HowTheWriteLeft(int fd, const std::string& old_content, const std::string& new_content,
                             const CopiesNoted& noted, WhereItStopped* where = nullptr);

// What the file holds, range by range, for a record: "it holds N bytes",
// and where each content lies where the front holds them in order.
std::string WhatItHolds(const WhereItStopped& where);

}  // namespace tenvik::writers
