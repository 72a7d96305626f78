#pragma once
// What a replace run noted of each file it changed, in a file beside the
// undo list (the list's own lines keep their three fields): before a file
// changes, what it will be once changed; should it not change after all,
// what it is again; and when the run left it unchanged, that its entry is
// void. Undo puts a safe copy back only while its file is still what the
// run left, so a change made since by someone else is never overwritten.
//
// One line per note, the entry's undo line (original, copy, time) inside:
//   exactly  TAB original TAB copy TAB time TAB device TAB inode TAB size TAB seconds TAB nanoseconds CR LF
//   in place TAB original TAB copy TAB time TAB device TAB inode CR LF
//   void     TAB original TAB copy TAB time CR LF
// The last note of an entry holds. A line that does not read whole (a
// crash cut it) is passed over.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_status.h"
#include "undo/undo_entry.h"
#include "writers/change_note.h"

namespace tenvik::undo_file {

struct EntryNote {
  enum class Kind { kExactly, kInPlace, kVoid };
  Kind kind = Kind::kVoid;
  writers::ChangeNote change;  // unless void
};

// The entry's key: its undo line without the line end.
std::string EntryKey(const UndoEntry& entry);

// The note lines of the entry whose key is `key`.
std::string FormatChangeNote(std::string_view key, const writers::ChangeNote& note);
std::string FormatVoidNote(std::string_view key);

// The last note of each entry, by EntryKey.
using Notes = std::unordered_map<std::string, EntryNote>;
Notes ParseNotes(std::string_view content);

// True while the file with status `now` is still what the note says.
bool StillAsNoted(const EntryNote& note, const platform::FileStatus& now);

}  // namespace tenvik::undo_file
