// The fields of match records, on the three match lists.
#include <cstring>
#include <string>

#include "api/exports.h"
#include "api/guard.h"
#include "api/text_buffer.h"

namespace tenvik::api {

namespace {

// The record at `index` of a match list; none for another list, another kind
// or an index out of range.
MatchRecord* MatchAtIndex(int32_t list_id, int32_t index) {
  ItemList* list = get_list_of(list_id, ItemKind::Match);
  if (list == nullptr || index < 0) return nullptr;
  return static_cast<MatchRecord*>(list->GetAt(static_cast<size_t>(index)));
}

// Writes `text` whole when it fits with 5 bytes to spare, else its first
// size - 5 bytes and " ..."; below 5 bytes the buffer stays empty. A byte 0
// inside the text ends it for the reader, as in any C text.
void WriteShortened(std::string_view text, char* buffer, int32_t size) {
  const auto room = static_cast<size_t>(size);
  buffer[0] = '\0';
  if (room < 5) return;
  if (text.size() + 5 <= room) {
    CopyToBuffer(buffer, size, text);
    return;
  }
  const size_t kept = room - 5;
  std::memcpy(buffer, text.data(), kept);
  std::memcpy(buffer + kept, " ...", 5);
}

void WriteNumber(size_t value, char* buffer, int32_t size) {
  const std::string text = std::to_string(value);
  const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// The frame of the four text accessors: a missing buffer answers -1; the
// buffer is emptied, then the record is looked up.
template <class Write>
int32_t MatchTextAccessor(const char* routine, Nesting nesting, int32_t list_id, int32_t index,
                          char* buffer, int32_t size, Write&& write) {
  return Guarded(routine, -1, nesting, [&] {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    MatchRecord* match = MatchAtIndex(list_id, index);
    if (match == nullptr) return -1;
    return write(*match) ? 1 : -1;
  });
}

// The bytes of a match in its engine's text; none when the record does not
// lie in that text (the text it was found in is gone).
bool MatchBytes(int32_t list_id, const MatchRecord& match, std::string_view& bytes) {
  EngineObjects& e = engine();
  PatternEngine* owner = list_id == TV_MATCH_LIST             ? e.find_engine.get()
                         : list_id == TV_EXCLUSION_MATCH_LIST ? e.exclusion_engine.get()
                                                              : e.replace_engine.get();
  if (owner == nullptr) return false;
  const std::string_view text = owner->text();
  if (match.offset > text.size() || match.length > text.size() - match.offset) return false;
  bytes = text.substr(match.offset, match.length);
  return true;
}

}  // namespace

int32_t GetMatchOffset(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return MatchTextAccessor("GetMatchOffset", Nesting::kNever, list_id, index, buffer, size,
                           [&](const MatchRecord& m) {
                             WriteNumber(m.offset, buffer, size);
                             return true;
                           });
}

int32_t GetMatchLength(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return MatchTextAccessor("GetMatchLength", DuringReviewOnMatchList(list_id), list_id, index,
                           buffer, size, [&](const MatchRecord& m) {
                             WriteNumber(m.length, buffer, size);
                             return true;
                           });
}

int32_t GetMatchText(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return MatchTextAccessor("GetMatchText", DuringReviewOnMatchList(list_id), list_id, index, buffer,
                           size, [&](const MatchRecord& m) {
                             std::string_view bytes;
                             if (!MatchBytes(list_id, m, bytes)) return false;
                             WriteShortened(bytes, buffer, size);
                             return true;
                           });
}

int32_t GetMatchReplace(int32_t list_id, int32_t index, char* buffer, int32_t size) {
  return MatchTextAccessor("GetMatchReplace", Nesting::kNever, list_id, index, buffer, size,
                           [&](const MatchRecord& m) {
                             WriteShortened(m.replacement, buffer, size);
                             return true;
                           });
}

int32_t get_match_flag(int32_t list_id, int32_t index) {
  return Guarded("get_match_flag", -1, DuringReviewOnMatchList(list_id), [&] {
    MatchRecord* match = MatchAtIndex(list_id, index);
    return match != nullptr ? match->flag : -1;
  });
}

}  // namespace tenvik::api

namespace tenvik {

std::span<const TvExportEntry> PatternMatchExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(GetMatchOffset),  TV_EXPORT_ENTRY(GetMatchLength),
      TV_EXPORT_ENTRY(GetMatchText),    TV_EXPORT_ENTRY(GetMatchReplace),
      TV_EXPORT_ENTRY(get_match_flag),
  };
  return entries;
}

}  // namespace tenvik
