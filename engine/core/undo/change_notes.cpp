#include "undo/change_notes.h"

#include <charconv>
#include <vector>

#include "text/records.h"

namespace tenvik::undo_file {

namespace {

constexpr std::string_view kExactly = "exactly";
constexpr std::string_view kInPlace = "in place";
constexpr std::string_view kVoid = "void";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <class Number>
bool ReadNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string NoteLine(std::string_view kind, std::string_view key, std::string_view rest) {
  std::string line(kind);
  line.append("\t").append(key);
  if (!rest.empty()) line.append("\t").append(rest);
  return line.append("\r\n");
}

}  // namespace

std::string EntryKey(const UndoEntry& entry) {
  return entry.original + '\t' + entry.safe_copy + '\t' + entry.time;
}

std::string FormatChangeNote(std::string_view key, const writers::ChangeNote& note) {
  std::string identity = std::to_string(note.id.device) + '\t' + std::to_string(note.id.inode);
  if (note.kind == writers::ChangeNote::Kind::kInPlace) return NoteLine(kInPlace, key, identity);
  identity += '\t' + std::to_string(note.size) + '\t' + std::to_string(note.modified.seconds) +
              '\t' + std::to_string(note.modified.nanoseconds);
  return NoteLine(kExactly, key, identity);
}

std::string FormatVoidNote(std::string_view key) { return NoteLine(kVoid, key, {}); }

Notes ParseNotes(std::string_view content) {
  Notes notes;
  // Only whole lines: a line a crash cut short could read as another number.
  content = content.substr(0, content.rfind('\n') + 1);
  ForEachLine(content, [&](std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 4) return true;
    EntryNote note;
    writers::ChangeNote& change = note.change;
    bool sound = false;
    if (fields[0] == kVoid) {
      sound = fields.size() == 4;
    } else if (fields[0] == kInPlace) {
      note.kind = EntryNote::Kind::kInPlace;
      change.kind = writers::ChangeNote::Kind::kInPlace;
      sound = fields.size() == 6 && ReadNumber(fields[4], change.id.device) &&
              ReadNumber(fields[5], change.id.inode);
    } else if (fields[0] == kExactly) {
      note.kind = EntryNote::Kind::kExactly;
      sound = fields.size() == 9 && ReadNumber(fields[4], change.id.device) &&
              ReadNumber(fields[5], change.id.inode) && ReadNumber(fields[6], change.size) &&
              ReadNumber(fields[7], change.modified.seconds) &&
              ReadNumber(fields[8], change.modified.nanoseconds);
    }
    if (sound) {
      const std::string key = std::string(fields[1]) + '\t' + std::string(fields[2]) + '\t' +
                              std::string(fields[3]);
      notes[key] = note;
    }
    return true;
  });
  return notes;
}

bool StillAsNoted(const EntryNote& note, const platform::FileStatus& now) {
  switch (note.kind) {
    case EntryNote::Kind::kExactly:
      return now.id == note.change.id && now.size == note.change.size &&
             now.modified == note.change.modified;
    case EntryNote::Kind::kInPlace:
      return now.id == note.change.id;
    case EntryNote::Kind::kVoid:
      return false;
  }
  return false;
}

}  // namespace tenvik::undo_file
