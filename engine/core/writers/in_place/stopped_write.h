#pragma once
// What a write in place that was stopped half-way can have left in its
// file. The write puts the new content over the old from the start and
// cuts the file to the new length last, so the file then holds the first
// part of the new content followed by the rest of the old one (either may
// be empty), or the new content whole once the write finished. Another
// program may have added to its end before the write was stopped, while
// the write had not yet passed the earlier end: the part up to that end
// is then as above, and what follows is wholly the other program's.
// Anything else was written by someone else afterwards.
#include <string>

namespace tenvik::writers {

enum class StoppedWrite {
  kFinished,              // the file holds the new content whole
  kHalfWritten,           // new content up to some point, old content after it
  kHalfWrittenThenAdded,  // so up to the old end, another program's bytes after it
  kChangedSince,          // none of these
  kUnreadable,            // one of the three could not be read (errno set)
};

// Where the stopped write left off, and what the file holds beyond.
struct WhereItStopped {
  uint64_t new_up_to = 0;  // the file holds the new content up to here, the old after it
  uint64_t size = 0;       // the file's size
  uint64_t old_size = 0;   // the old content's
  // The file begins with the old content whole (its own first bytes put back).
  bool begins_with_old = false;
};

// The file is open as `fd` (for reading), read through it from its start:
// a lease held on it stays unbroken.
StoppedWrite HowTheWriteLeft(int fd, const std::string& old_content, const std::string& new_content,
                             WhereItStopped* where = nullptr);

}  // namespace tenvik::writers
