#pragma once
// What a rewrite tells the keeper of the file's safe copy before the file
// changes, and again should it not change after all, so that an undo puts
// the copy back only over what the run wrote and never over a change made
// since by someone else.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/file_status.h"
#include "writers/content_digest.h"

namespace tenvik::writers {

struct ChangeNote {
  enum class Kind {
    kExactly,  // the file is (or will be, once renamed into place) exactly this
    // The file is being written in place: it will hold the content whose
    // size and digest are given, and until then, should the write stop
    // and its content be put back, is as the entry's earlier note says.
    kInPlace,
    kWithdrawn,  // the change noted last was not made: the earlier note holds
  };
  Kind kind = Kind::kExactly;
  platform::FileIdentity id;
  uint64_t size = 0;
  platform::FileTime modified;  // kExactly only
  // Of the content written (kExactly) or to be written (kInPlace). Notes
  // of earlier versions hold none; a note of a write in place made without
  // its new content at hand neither.
  std::optional<ContentDigest> digest;
};

inline ChangeNote ExactNoteOf(const platform::FileStatus& status, const ContentDigest& digest) {
  return ChangeNote{ChangeNote::Kind::kExactly, status.id, status.size, status.modified, digest};
}
inline ChangeNote InPlaceNoteOf(const platform::FileStatus& status, uint64_t new_size,
                                const std::optional<ContentDigest>& new_digest) {
  return ChangeNote{ChangeNote::Kind::kInPlace, status.id, new_size, {}, new_digest};
}
inline ChangeNote WithdrawnNote() {
  return ChangeNote{ChangeNote::Kind::kWithdrawn, {}, 0, {}, {}};
}

// Where the notes go: appended one by one, made durable together, so that
// a batch of files costs one flush. Both answer false with errno set, and
// then the file must not change. Called from the flush threads too.
struct ChangeNotes {
  std::function<bool(const ChangeNote& note, uint64_t& ticket)> append;
  std::function<bool(uint64_t ticket)> flush;  // every note up to `ticket`
  explicit operator bool() const { return static_cast<bool>(append); }
};

// Appends the note and makes it durable.
inline bool Note(const ChangeNotes& notes, const ChangeNote& note) {
  uint64_t ticket = 0;
  return notes.append(note, ticket) && notes.flush(ticket);
}

}  // namespace tenvik::writers
