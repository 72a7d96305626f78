#pragma once
// Texts split into records: the lines of line-based files, read whether
// lines end in CR LF or LF (a missing last line end is fine) and written
// with CR LF, and records at an exact separator.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik {

inline constexpr std::string_view kLineEnd = "\r\n";

// Calls each(line) for every line of `content`, without its line end. A
// final line without a line end counts; an empty content has no lines.
template <class Each>
bool ForEachLine(std::string_view content, Each each) {
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    const size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    size_t stop = end;
    if (stop > start && content[stop - 1] == '\r') --stop;
    if (!each(content.substr(start, stop - start))) return false;
    start = next;
  }
  return true;
}

// True when a path can stand on one line of a list file.
inline bool FitsOnOneLine(std::string_view path) {
  return path.find_first_of("\r\n") == std::string_view::npos;
}

// Splits a text into records at an exact separator. Answers -1 when the
// cursor is absent or at or beyond the end, or the separator is missing or
// empty. Otherwise sets `record` to the text up to the separator and moves the
// cursor past it; without a further separator the record is the rest and the
// cursor becomes absent. A text that ends with the separator yields no empty
// last record; two separators in a row yield an empty one.
int32_t get_next_record(const char*& cursor, const char* end, const char* separator,
                        size_t separator_length, const char*& record, size_t& record_length);

}  // namespace tenvik
