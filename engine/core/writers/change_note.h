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

// Makes the note durable; false with errno set, and then the file must not
// change. Called from the flush pool's threads too.
using ChangeNoter = std::function<bool(const ChangeNote&)>;

}  // namespace tenvik::writers
