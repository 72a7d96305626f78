/*
 * Handles the escape character of the pattern language. It decides whether a position is escaped
 * by counting the escapes just before it, turns caret forms into control codes, removes escapes,
 * and splits text at separators that are not escaped.
 */
#include "patterns/escapes.h"

#include "patterns/operators.h"

namespace tenvik::patterns {

bool IsEscaped(std::string_view text, size_t position, size_t floor) {
  size_t count = 0;
  // Counting stops at floor, so escapes before a segment start are ignored. Two escapes cancel
  // each other, while three still leave the position escaped.
  while (position > floor && text[position - 1] == kEscape) {
    --position;
    ++count;
  }
  return count % 2 == 1;
}

int64_t TranslateCarets(std::string& text) {
  if (text.empty()) return -1;
  // There is one full pass per code from 1 to 31, and each pass builds a new string and swaps it
  // in. For example, code 1 gives the form "^A", which becomes byte 1.
  for (int code = 1; code <= 31; ++code) {
    const char form[2] = {'^', static_cast<char>(64 + code)};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
      if (i + 1 < text.size() && text[i] == form[0] && text[i + 1] == form[1] &&
          !IsEscaped(text, i)) {
        out.push_back(static_cast<char>(code));
        i += 2;
      } else {
        out.push_back(text[i++]);
      }
    }
    text.swap(out);
  }
  return static_cast<int64_t>(text.size());
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == kEscape) {
      out.push_back(kEscape);
      ++i;
    }
  }
  return out;
}

size_t Unescape(std::string& text) {
  text = Unescaped(text);
  return text.size();
}

int32_t NextUnescapedToken(std::string_view text, size_t& cursor, size_t end,
                           std::string_view separator, size_t& segment_start,
                           size_t& segment_length) {
  if (cursor == std::string_view::npos || cursor >= end || end > text.size()) return -1;
  const size_t begin = cursor;
  segment_start = begin;
  size_t from = begin;
  while (!separator.empty()) {
    const size_t hit = text.substr(0, end).find(separator, from);
    if (hit == std::string_view::npos) break;
    // An escaped separator is skipped and the search continues past it. Escapes are counted back
    // only as far as the segment start.
    if (!IsEscaped(text, hit, begin)) {
      segment_length = hit - begin;
      cursor = hit + separator.size();
      return 1;
    }
    from = hit + separator.size();
  }
  // When no unescaped separator comes before end, the rest of the text up to end is one segment
  // and the cursor becomes npos.
  segment_length = end - begin;
  cursor = std::string_view::npos;
  return 1;
}

}  // namespace tenvik::patterns
