/*
 * Reads a file of character-class definitions, line by line, into ClassDefinition entries. Each
 * line has the form key = value: a name key starts a new class, and the inc_chars, exc_chars,
 * inc_ranges and exc_ranges keys fill in the latest class, with keys matched case-blind. Code
 * lists become byte strings, and range lists become pairs of bounds. The polling form stops at the
 * first nonzero Poll and answers no classes, so LoadOperatorFile then leaves the caller's vector
 * untouched.
 */
#include "patterns/operator_file.h"

#include "text/ascii.h"
#include "patterns/counted_string.h"
#include "platform/whole_file.h"

namespace tenvik::patterns {

namespace {

// Only the key is folded; the name is compared as given, so it must already be in folded form.
bool KeyIs(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (kFold[static_cast<uint8_t>(key[i])] != static_cast<uint8_t>(name[i])) return false;
  return true;
}

// A decimal number (blanks and a sign before it; reading stops at the first
// non-digit) of which only the low 8 bits count, computed without overflow.
uint8_t ReadCode(std::string_view item) {
  size_t p = 0;
  while (p < item.size() && static_cast<uint8_t>(item[p]) <= 32) ++p;
  bool minus = false;
  if (p < item.size() && (item[p] == '-' || item[p] == '+')) minus = item[p++] == '-';
  uint32_t low = 0;
  for (; p < item.size() && item[p] >= '0' && item[p] <= '9'; ++p)
    low = (low * 10 + static_cast<uint32_t>(item[p] - '0')) & 0xFF;
  // For example, "-1" gives 255 and "300" gives 44, since each step keeps only 300 mod 256.
  return static_cast<uint8_t>(minus ? (256 - low) & 0xFF : low);
}

// A decimal bound, saturated at the largest 32-bit value.
uint32_t ReadBound(std::string_view text) {
  uint64_t value = 0;
  for (size_t p = 0; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(text[p] - '0');
    // Once saturated, the value stays at most UINT32_MAX * 10 + 9 before clamping, which always
    // fits in 64 bits, so for example "99999999999" answers UINT32_MAX.
    if (value > UINT32_MAX) value = UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

template <class Each>
void ForEachItem(std::string_view list, Each&& each) {
  size_t cursor = 0, start = 0, length = 0;
  while (NextToken(list, cursor, list.size(), ",", start, length) == 1)
    each(list.substr(start, length));
}

std::string ReadCodes(std::string_view value) {
  std::string codes;
  ForEachItem(value, [&](std::string_view item) {
    // An empty item holds no code; it is passed over.
    if (TrimBlanks(item).empty() || codes.size() >= kMaxCodesPerLine) return;
    codes.push_back(static_cast<char>(ReadCode(item)));
  });
  return codes;
}

void ReadRanges(std::string_view value, std::vector<CodeRange>& ranges) {
  ForEachItem(value, [&](std::string_view item) {
    item = TrimBlanks(item);
    // The split is at the first dash, so " 10 - 20 " gives {10, 20}, while "-5" has an empty low
    // bound and is skipped; a non-numeric bound reads as 0.
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) return;
    const std::string_view low = TrimBlanks(item.substr(0, dash));
    const std::string_view high = TrimBlanks(item.substr(dash + 1));
    if (low.empty() || high.empty()) return;
    ranges.push_back({ReadBound(low), ReadBound(high)});
  });
}

void ApplyLine(std::string_view line, std::vector<ClassDefinition>& classes) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  std::string_view value = line.substr(equals + 1);
  // The value ends at a second '=', so "name = a = b" names the class "a".
  value = TrimBlanks(value.substr(0, value.find('=')));
  // Keys starting with // mark comment lines.
  if (key.empty() || value.empty() || key.substr(0, 2) == "//") return;
  if (KeyIs(key, "name")) {
    classes.emplace_back(std::string(value));
    return;
  }
  // Keys that come before the first name line have no class to fill and are ignored.
  if (classes.empty()) return;  // no class to describe yet
  ClassDefinition& current = classes.back();
  if (KeyIs(key, "inc_chars")) {
    // A repeated code key replaces the earlier list, whereas a repeated range key appends to it.
    current.included_chars = ReadCodes(value);
  } else if (KeyIs(key, "exc_chars")) {
    current.excluded_chars = ReadCodes(value);
  } else if (KeyIs(key, "inc_ranges")) {
    ReadRanges(value, current.included_ranges);
  } else if (KeyIs(key, "exc_ranges")) {
    ReadRanges(value, current.excluded_ranges);
  }
}

}  // namespace

namespace {

// Calls `each` with every line; stops, answering false, when it does.
template <class Each>
bool ForEachOperatorLine(std::string_view content, Each&& each) {
  size_t cursor = 0, start = 0, length = 0;
  while (NextToken(content, cursor, content.size(), "\n", start, length) == 1) {
    std::string_view line = content.substr(start, length);
    // Drops the carriage return of CRLF line ends so that the values do not keep it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!each(line)) return false;
  }
  return true;
}

}  // namespace

std::vector<ClassDefinition> ParseOperatorDefinitions(std::string_view content) {
  std::vector<ClassDefinition> classes;
  ForEachOperatorLine(content, [&](std::string_view line) {
    ApplyLine(line, classes);
    return true;
  });
  return classes;
}

std::optional<std::vector<ClassDefinition>> ParseOperatorDefinitions(std::string_view content,
                                                                     Reporter& poller) {
  std::vector<ClassDefinition> classes;
  const bool complete = ForEachOperatorLine(content, [&](std::string_view line) {
    ApplyLine(line, classes);
    // A nonzero Poll cancels the read; Pulse is called only for lines after which reading goes on.
    if (poller.Poll() != 0) return false;
    poller.Pulse();
    return true;
  });
  if (!complete) return std::nullopt;
  return classes;
}

int32_t LoadOperatorFile(const char* file_name, Reporter& poller,
                         std::vector<ClassDefinition>& classes) {
  if (file_name == nullptr || file_name[0] == '\0') return -1;
  std::string content;
  // A missing, unreadable or empty file answers -1, a cancelled read answers 0, and a complete
  // read answers 1.
  if (!platform::ReadWholeFile(file_name, content) || content.empty()) return -1;
  std::optional<std::vector<ClassDefinition>> read = ParseOperatorDefinitions(content, poller);
  if (!read) return 0;
  classes = std::move(*read);
  return 1;
}

}  // namespace tenvik::patterns
