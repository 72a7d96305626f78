#pragma once
// One safe copy of the last replace run: the file it came from, the copy and
// the time it was taken, as one line of the undo list file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/item_list.h"

namespace tenvik {

struct UndoEntry : Item {
  std::string original;
  std::string safe_copy;
  std::string time;  // "YYYY/MM/DD-hh:mm:ss", local time
};

// Keys of SortUndo: 0 state, 1 original path, 2 safe copy path, 3 time.
// None for any other key.
Comparator UndoComparator(int32_t key);

namespace undo_file {

// A safe copy's name: the file's name, "_" and the copy's number. A name
// too long for that is cut (never inside a UTF-8 character) and marked
// with "~" and a hash of the whole name, so long names stay apart.
std::string SafeCopyName(std::string_view file_name, uint32_t number);
bool IsSafeCopyName(std::string_view name);

// original TAB safe copy TAB time CR LF
std::string FormatLine(const UndoEntry& entry);

// The entries of an undo list file's content; lines may end in CR LF or LF.
// A line of fewer than three fields ends the reading: `complete` is then
// false, `bad_line` holds it, and the entries before it are kept. A last
// line without its line end that is no whole entry (its time not all
// there) was cut, by a crash or a full disk, while it was appended: it is
// no entry, `cut` holds it, and `complete` is false too.
struct Parsed {
  std::vector<UndoEntry> entries;
  bool complete = true;
  std::string bad_line;
  std::optional<std::string> cut;
};
Parsed Parse(std::string_view content);
// True when the content read is one the store wrote whole: every line
// complete, both paths absolute and the time in its fixed form. Anything
// else at the undo list's path is not the store's to delete.
bool IsUndoList(const Parsed& parsed);

// An absolute path without "." or ".." parts: what Undo takes.
bool IsPlainAbsolute(std::string_view path);

// Why an entry may not be restored, or nothing when its fields are sound:
// both paths absolute, no "." or ".." parts, the copy directly in `folder`,
// the time in its fixed form.
std::optional<std::string> Unsound(const UndoEntry& entry, std::string_view folder);

// "YYYY/MM/DD-hh:mm:ss" of the local time now.
std::string TimeNow();

}  // namespace undo_file

}  // namespace tenvik
