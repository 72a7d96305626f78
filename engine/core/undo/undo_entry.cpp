/*
 * Defines the undo list's line format and the checks built on it. FormatLine writes each entry as
 * three TAB-separated fields ending in CR LF. Parse reads them back: it first splits off a last
 * line cut before its end, then hands every other line to EntryOf. IsUndoList judges a whole
 * parsed list, and Unsound a single entry, by the same path and time rules. SafeCopyName gives
 * safe copies their names, which IsSafeCopyName recognizes, and the comparators order entries by
 * CompareFolded with empty texts first.
 */
#include "undo/undo_entry.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/file_status.h"
#include "platform/paths.h"
#include "text/ascii.h"
#include "text/records.h"
#include "text/time_stamp.h"

namespace tenvik {

namespace {

// A missing text goes first, and of two missing texts the first item.
int32_t TextOrder(const std::string& a, const std::string& b) {
  if (a.empty()) return -1;
  if (b.empty()) return 1;
  return CompareFolded(a, b);
}

const UndoEntry& AsEntry(const Item& item) { return static_cast<const UndoEntry&>(item); }

int32_t ByOriginal(const Item& a, const Item& b) {
  return TextOrder(AsEntry(a).original, AsEntry(b).original);
}
int32_t BySafeCopy(const Item& a, const Item& b) {
  return TextOrder(AsEntry(a).safe_copy, AsEntry(b).safe_copy);
}
int32_t ByTime(const Item& a, const Item& b) { return TextOrder(AsEntry(a).time, AsEntry(b).time); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool WellFormedTime(std::string_view time) {
  // Each '9' in the form stands for one digit and every other character must match exactly, so a
  // time has exactly 19 characters.
  static constexpr std::string_view kForm = "9999/99/99-99:99:99";
  if (time.size() != kForm.size()) return false;
  for (size_t i = 0; i < kForm.size(); ++i) {
    if (kForm[i] == '9' ? !IsDigit(time[i]) : time[i] != kForm[i]) return false;
  }
  return true;
}

// The longest name a Linux file system takes.
constexpr size_t kLongestName = 255;

uint32_t NameHash(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace

Comparator UndoComparator(int32_t key) {
  switch (key) {
    case 0: return &CompareState;
    case 1: return &ByOriginal;
    case 2: return &BySafeCopy;
    case 3: return &ByTime;
    default: return nullptr;
  }
}

namespace undo_file {

std::string SafeCopyName(std::string_view file_name, uint32_t number) {
  const std::string suffix = "_" + std::to_string(number);
  // A 250-byte name with number 7 gets the suffix "_7", 252 bytes in all, and is kept whole.
  if (file_name.size() + suffix.size() <= kLongestName) return std::string(file_name) + suffix;
  char mark[16];
  std::snprintf(mark, sizeof mark, "~%08x", NameHash(file_name));
  // For a 300-byte name and number 12, the suffix "_12" (3 bytes) and the mark "~" plus eight hex
  // digits (9 bytes) leave keep = 243; the loop then steps back over UTF-8 continuation bytes, so
  // the cut lands on a character start and the result stays at 255 bytes or fewer.
  size_t keep = kLongestName - suffix.size() - std::strlen(mark);
  while (keep > 0 && (static_cast<uint8_t>(file_name[keep]) & 0xC0) == 0x80) --keep;
  return std::string(file_name.substr(0, keep)) + mark + suffix;
}

bool IsSafeCopyName(std::string_view name) {
  // The last underscore must not be the first character and must be followed by digits only, at
  // least one: "a_12" passes, while "a_", "_5" and "a_1b" do not.
  const size_t underscore = name.rfind('_');
  return underscore != std::string_view::npos && underscore > 0 &&
         AllDigits(name.substr(underscore + 1));
}

std::string FormatLine(const UndoEntry& entry) {
  return entry.original + '\t' + entry.safe_copy + '\t' + entry.time + "\r\n";
}

namespace {

// The entry of one line; none for a line of fewer than three fields.
std::optional<UndoEntry> EntryOf(std::string_view line) {
  const size_t first = line.find('\t');
  // With no first TAB, second stays npos and the line is rejected.
  const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // Anything after a fourth field is dropped, so "a\tb\tt\tx" gives the time "t"; without a third
  // TAB the time runs to the line end.
  const size_t third = line.find('\t', second + 1);  // the time ends at a further TAB
  UndoEntry entry;
  entry.original = line.substr(0, first);
  entry.safe_copy = line.substr(first + 1, second - first - 1);
  entry.time =
      line.substr(second + 1, third == std::string_view::npos ? third : third - second - 1);
  return entry;
}

// The last line, when it lacks its line end and is no whole entry: the
// time, of fixed length, comes last in a line the store writes, so a line
// cut anywhere before the line end lacks some of it.
std::optional<std::string_view> CutLastLine(std::string_view content) {
  // A content ending in a line feed has no unfinished last line.
  if (content.empty() || content.back() == '\n') return std::nullopt;
  const size_t start = content.rfind('\n');
  std::string_view line = content.substr(start == std::string_view::npos ? 0 : start + 1);
  std::string_view fields = line;
  if (fields.ends_with('\r')) fields.remove_suffix(1);
  const std::optional<UndoEntry> entry = EntryOf(fields);
  // A last line that lacks only its line end but holds a well-formed time is a whole entry and is
  // read as usual.
  if (entry && WellFormedTime(entry->time)) return std::nullopt;
  return line;
}

}  // namespace

Parsed Parse(std::string_view content) {
  Parsed parsed;
  const std::optional<std::string_view> cut = CutLastLine(content);
  // Removing the cut line first keeps ForEachLine from stopping on it as a bad line.
  if (cut) content.remove_suffix(cut->size());
  parsed.complete = ForEachLine(content, [&](std::string_view line) {
    std::optional<UndoEntry> entry = EntryOf(line);
    if (!entry) {
      parsed.bad_line = line;
      return false;
    }
    parsed.entries.push_back(std::move(*entry));
    return true;
  });
  // If a bad line stopped the reading earlier, that line is what gets reported, and cut stays
  // empty.
  if (cut && parsed.complete) {
    parsed.cut = std::string(*cut);
    parsed.complete = false;
  }
  return parsed;
}

bool IsUndoList(const Parsed& parsed) {
  // An empty but complete content passes, as a list with no entries.
  if (!parsed.complete) return false;
  for (const UndoEntry& entry : parsed.entries) {
    if (!entry.original.starts_with('/') || !entry.safe_copy.starts_with('/') ||
        !WellFormedTime(entry.time)) {
      return false;
    }
  }
  return true;
}

bool IsPlainAbsolute(std::string_view path) {
  if (!path.starts_with('/')) return false;
  size_t start = 1;
  // The loop runs once past the last slash, so the final part is checked too. Empty parts, from
  // "//" or a trailing slash, are allowed; only "." and ".." refuse, so "/a/../b" fails.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Unsound(const UndoEntry& entry, std::string_view folder) {
  if (!IsPlainAbsolute(entry.original)) return "the original path is not a plain absolute path";
  if (!IsPlainAbsolute(entry.safe_copy)) return "the safe copy path is not a plain absolute path";
  // The folders are compared exactly, so a copy in a subfolder of the undo folder is refused.
  if (platform::FolderOf(entry.safe_copy) != folder) return "the safe copy is not in the undo folder";
  if (!WellFormedTime(entry.time)) return "the time is not well formed";
  return std::nullopt;
}

std::string TimeNow() { return FormatTimeStamp(LocalTimeNow()); }

}  // namespace undo_file

}  // namespace tenvik
