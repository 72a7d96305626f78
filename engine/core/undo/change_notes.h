#pragma once
// What a replace run noted of each file it changed, in a file beside the
// undo list (the list's own lines keep their three fields): before a file
// changes, what it will be once changed; should it not change after all,
// that the note is withdrawn; and when the run left it unchanged, that its
// entry is void. Undo puts a safe copy back only while its file is still
// what the run left, so a change made since by someone else is never
// overwritten.
//
// One line per note, the entry's undo line (original, copy, time) inside,
// written here as <line>:
//   exactly   TAB <line> TAB device TAB inode TAB size TAB seconds TAB nanoseconds TAB digest CR LF
//   in place  TAB <line> TAB device TAB inode TAB size TAB digest CR LF
//   withdrawn TAB <line> CR LF
//   void      TAB <line> CR LF
// The digest is that of the content the run wrote, or, in place, is
// writing, named by its kind ("xxh3-128:" and 32 hexadecimal digits,
// writers/content_digest.h). Notes of earlier versions hold 32 digits
// alone, of the engine's own hash, or end before the size of an in-place
// note and before the digest of an exact one; those versions wrote no
// withdrawn notes. The last note of an entry holds, a withdrawn one taking
// back the one before it. A line that does not read whole (a crash cut it)
// is passed over.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_status.h"
#include "undo/undo_entry.h"
#include "writers/change_note.h"
#include "writers/content_digest.h"

namespace tenvik::undo_file {

struct EntryNote {
  enum class Kind { kExactly, kInPlace, kVoid };
  Kind kind = Kind::kVoid;
  writers::ChangeNote change;  // unless void
};
// An entry's notes that hold, in order; the last says what the file is.
using EntryNotes = std::vector<EntryNote>;

// The entry's key: its undo line without the line end.
std::string EntryKey(const UndoEntry& entry);

// The note lines of the entry whose key is `key`.
std::string FormatChangeNote(std::string_view key, const writers::ChangeNote& note);
std::string FormatVoidNote(std::string_view key);

// The notes of each entry that has some, by EntryKey.
using Notes = std::unordered_map<std::string, EntryNotes>;
Notes ParseNotes(std::string_view content);

// The digest of the file's content now, of the kind asked; none when it
// cannot be read. Asked only where a note holds a digest, and at most once
// for each kind.
using DigestNow =
    std::function<std::optional<writers::ContentDigest>(writers::DigestKind kind)>;

// True while the file with status `now` is provably what the notes say the
// run left: of an exact note, the same file with the same size and the
// digest noted (by its modification time instead, for a note of an earlier
// version, which holds no digest); of an in-place note, the same file
// holding the new content whole, or what the note before it says (the
// write was put back, or had not begun). An exact note of another file
// than the one there now was made before a rename the run never got to,
// or the file was replaced since: the note before it may still prove the
// file the run's. An in-place note of an earlier version, which holds
// neither size nor digest, is judged as that version judged it: the same
// file is the run's, torn or whole, since such a version kept no other
// copy of a write a crash stopped than the safe copy. False also when the
// notes go back to before the run: the caller compares the file with its
// copy.
bool StillAsNoted(const EntryNotes& notes, const platform::FileStatus& now,
                  const DigestNow& digest_now);

// Whether the run may have left the file with status `now` as it found it,
// by what the entry's notes (none: `notes` null) say: no change noted, or
// the last one noted exactly of another file than the one there now (the
// run stopped before its rename), or in place of the same file (it may
// have stopped before its first byte, or been put back). Should the file
// then hold what its safe copy holds, the entry undoes nothing: a write
// stopped half-way holds something else. Never so of a void entry
// (already dropped).
bool MayBeUnchanged(const EntryNotes* notes, const platform::FileStatus& now);

}  // namespace tenvik::undo_file
