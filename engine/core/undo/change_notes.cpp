#include "undo/change_notes.h"

#include <charconv>
#include <map>
#include <vector>

#include "text/records.h"

namespace tenvik::undo_file {

namespace {

constexpr std::string_view kExactly = "exactly";
constexpr std::string_view kInPlace = "in place";
constexpr std::string_view kWithdrawn = "withdrawn";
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

bool ReadDigest(std::string_view text, std::optional<writers::ContentDigest>& digest) {
  digest = writers::ContentDigest::FromText(text);
  return digest.has_value();
}

std::string NoteLine(std::string_view kind, std::string_view key, std::string_view rest) {
  std::string line(kind);
  line.append("\t").append(key);
  if (!rest.empty()) line.append("\t").append(rest);
  return line.append("\r\n");
}

// One line's note, when it reads whole: its kind (the line's first field)
// and what it says.
bool ReadNote(std::string_view kind, const std::vector<std::string_view>& fields, EntryNote& note) {
  writers::ChangeNote& change = note.change;
  const size_t count = fields.size();
  if (kind == kVoid) {
    note.kind = EntryNote::Kind::kVoid;
    return count == 4;
  }
  const bool identified = count >= 6 && ReadNumber(fields[4], change.id.device) &&
                          ReadNumber(fields[5], change.id.inode);
  if (kind == kInPlace) {
    note.kind = EntryNote::Kind::kInPlace;
    change.kind = writers::ChangeNote::Kind::kInPlace;
    return identified && (count == 6 || (count == 8 && ReadNumber(fields[6], change.size) &&
                                         ReadDigest(fields[7], change.digest)));
  }
  if (kind == kExactly) {
    note.kind = EntryNote::Kind::kExactly;
    return identified && (count == 9 || count == 10) && ReadNumber(fields[6], change.size) &&
           ReadNumber(fields[7], change.modified.seconds) &&
           ReadNumber(fields[8], change.modified.nanoseconds) &&
           (count == 9 || ReadDigest(fields[9], change.digest));
  }
  return false;
}

bool SameFile(const writers::ChangeNote& note, const platform::FileStatus& now) {
  return now.id == note.id && now.size == note.size;
}

}  // namespace

std::string EntryKey(const UndoEntry& entry) {
  return entry.original + '\t' + entry.safe_copy + '\t' + entry.time;
}

std::string FormatChangeNote(std::string_view key, const writers::ChangeNote& note) {
  using Kind = writers::ChangeNote::Kind;
  if (note.kind == Kind::kWithdrawn) return NoteLine(kWithdrawn, key, {});
  std::string fields = std::to_string(note.id.device) + '\t' + std::to_string(note.id.inode);
  if (note.kind == Kind::kInPlace) {
    // Without its new content at hand, nothing it leaves can be proved the run's.
    if (note.digest) fields += '\t' + std::to_string(note.size) + '\t' + note.digest->Text();
    return NoteLine(kInPlace, key, fields);
  }
  fields += '\t' + std::to_string(note.size) + '\t' + std::to_string(note.modified.seconds) + '\t' +
            std::to_string(note.modified.nanoseconds);
  if (note.digest) fields += '\t' + note.digest->Text();
  return NoteLine(kExactly, key, fields);
}

std::string FormatVoidNote(std::string_view key) { return NoteLine(kVoid, key, {}); }

Notes ParseNotes(std::string_view content) {
  Notes notes;
  // Only whole lines: a line a crash cut short could read as another number.
  content = content.substr(0, content.rfind('\n') + 1);
  ForEachLine(content, [&](std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 4) return true;
    const std::string key =
        std::string(fields[1]) + '\t' + std::string(fields[2]) + '\t' + std::string(fields[3]);
    if (fields[0] == kWithdrawn) {
      if (fields.size() != 4) return true;
      const auto found = notes.find(key);
      if (found == notes.end()) return true;
      found->second.pop_back();
      if (found->second.empty()) notes.erase(found);
      return true;
    }
    EntryNote note;
    if (ReadNote(fields[0], fields, note)) notes[key].push_back(note);
    return true;
  });
  return notes;
}

bool StillAsNoted(const EntryNotes& notes, const platform::FileStatus& now,
                  const DigestNow& digest_now) {
  // Each kind asked once: the notes of one entry may hold two.
  std::map<writers::DigestKind, std::optional<writers::ContentDigest>> taken;
  auto holds = [&](const writers::ContentDigest& noted) {
    auto found = taken.find(noted.kind);
    if (found == taken.end()) found = taken.emplace(noted.kind, digest_now(noted.kind)).first;
    return found->second == noted;
  };
  for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
    const writers::ChangeNote& change = note->change;
    switch (note->kind) {
      case EntryNote::Kind::kVoid: return false;
      case EntryNote::Kind::kExactly:
        if (now.id != change.id) break;  // never renamed into place: as the note before says
        if (now.size != change.size) return false;
        return change.digest ? holds(*change.digest) : now.modified == change.modified;
      case EntryNote::Kind::kInPlace:
        if (!change.digest) return now.id == change.id;
        if (SameFile(change, now) && holds(*change.digest)) return true;
        break;  // put back, or not yet begun: as the note before says
    }
  }
  return false;
}

bool MayBeUnchanged(const EntryNotes* notes, const platform::FileStatus& now) {
  if (notes == nullptr || notes->empty()) return true;  // a note comes before every change
  const EntryNote& last = notes->back();
  if (last.kind == EntryNote::Kind::kExactly) return last.change.id != now.id;
  // Being written in place, the same file: a kill may have come before its
  // first byte (or after it was put back), and only its content tells.
  return last.kind == EntryNote::Kind::kInPlace && last.change.id == now.id;
}

}  // namespace tenvik::undo_file
