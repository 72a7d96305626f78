/*
 * Byte-level search, word-boundary and record-splitting routines over pointer ranges. Caseless
 * search jumps to each byte that folds like the pattern's first byte and compares the rest with
 * FoldAscii. Case-sensitive search and record splitting use memmem. No routine reads past the end
 * pointer it is given.
 */
#include "list_tools/text_routines.h"

#include <cstring>

namespace tenvik {

namespace {

// The first byte at or after `at` that folds to `folded`.
const char* FindFoldedByte(const char* at, const char* end, unsigned char folded) {
  // The byte as folded, and its A-Z form when it is a lowercase letter; any other byte has one
  // form only.
  const unsigned char upper =
      folded >= 'a' && folded <= 'z' ? static_cast<unsigned char>(folded - 'a' + 'A') : folded;
  // With one form, memchr finds the byte directly.
  if (upper == folded) {
    return static_cast<const char*>(std::memchr(at, folded, static_cast<size_t>(end - at)));
  }
  for (; at < end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte == folded || byte == upper) return at;
  }
  return nullptr;
}

bool EqualIgnoringCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

const char* SubstringSearch(const char* text, const char* text_end, const char* pattern,
                            const char* pattern_end, bool match_case, size_t* length) {
  // Cleared first, so every early return leaves the length at 0.
  if (length != nullptr) *length = 0;
  if (text == nullptr || pattern == nullptr || text >= text_end || pattern >= pattern_end)
    return nullptr;
  const size_t text_size = static_cast<size_t>(text_end - text);
  const size_t pattern_size = static_cast<size_t>(pattern_end - pattern);
  // A pattern longer than the text cannot occur, and the subtraction below needs this check.
  if (pattern_size > text_size) return nullptr;

  const char* found = nullptr;
  if (match_case) {
    found = static_cast<const char*>(memmem(text, text_size, pattern, pattern_size));
  } else {
    // Any occurrence starts at a byte that folds like the pattern's first one.
    const unsigned char first = FoldAscii(static_cast<unsigned char>(*pattern));
    // The last place an occurrence can start. The end bound handed to FindFoldedByte is one past
    // it, so the comparison never runs beyond text_end.
    const char* last_start = text_end - pattern_size;
    for (const char* at = text; at <= last_start; ++at) {
      // When the comparison fails, the loop's increment resumes the scan one byte after this
      // start.
      at = FindFoldedByte(at, last_start + 1, first);
      if (at == nullptr) break;
      // The first byte already matched, so only the remaining pattern_size - 1 bytes are compared.
      // Example: text "xAbc", pattern "ab" finds "A" at offset 1, then "b" equals "b", so the
      // answer is offset 1, length 2.
      if (EqualIgnoringCase(at + 1, pattern + 1, pattern_size - 1)) {
        found = at;
        break;
      }
    }
  }
  if (found != nullptr && length != nullptr) *length = pattern_size;
  return found;
}

int32_t WholeWordTest(const char* text, size_t first, size_t last, size_t length) {
  // A first after last or a last outside the text gives -1.
  if (text == nullptr || last >= length || first > last) return -1;
  const bool open_before = first == 0 || !IsWordByte(static_cast<unsigned char>(text[first - 1]));
  // Example: in "a cat." (length 6), first 2 and last 4 give 1, since the space before and the dot
  // after are not word bytes.
  const bool open_after =
      last + 1 >= length || !IsWordByte(static_cast<unsigned char>(text[last + 1]));
  return open_before && open_after ? 1 : 0;
}

int32_t get_next_record(const char*& cursor, const char* end, const char* separator,
                        size_t separator_length, const char*& record, size_t& record_length) {
  // A text ending with the separator leaves the cursor equal to end, so the next call answers -1,
  // not an empty record.
  if (cursor == nullptr || cursor >= end || separator == nullptr || separator_length == 0)
    return -1;
  const auto rest = static_cast<size_t>(end - cursor);
  // Example with ",": "a,,b" yields "a", then "", then "b" with the cursor set to null.
  const auto* at = static_cast<const char*>(memmem(cursor, rest, separator, separator_length));
  record = cursor;
  if (at == nullptr) {
    record_length = rest;
    cursor = nullptr;
  } else {
    record_length = static_cast<size_t>(at - cursor);
    // The cursor moves past the whole separator, so a multi-byte separator is never split.
    cursor = at + separator_length;
  }
  return 1;
}

}  // namespace tenvik
