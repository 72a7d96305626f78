#pragma once
// What a rewrite tells the keeper of the file's safe copy before the file
// changes, and again should it not change after all, so that an undo puts
// the copy back only over what the run wrote and never over a change made
// since by someone else.
#include <cstdint>
#include <functional>

#include "platform/file_status.h"

namespace tenvik::writers {

struct ChangeNote {
  enum class Kind {
    kExactly,  // the file is (or will be, once renamed into place) exactly this
    kInPlace,  // the file is being written in place: it is the run's while it is this file
  };
  Kind kind = Kind::kExactly;
  platform::FileIdentity id;
  uint64_t size = 0;  // kExactly only
  platform::FileTime modified;
};

inline ChangeNote ExactNoteOf(const platform::FileStatus& status) {
  return ChangeNote{ChangeNote::Kind::kExactly, status.id, status.size, status.modified};
}
inline ChangeNote InPlaceNoteOf(const platform::FileStatus& status) {
  return ChangeNote{ChangeNote::Kind::kInPlace, status.id, 0, {}};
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
