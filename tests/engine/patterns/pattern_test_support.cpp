/*
 * Renders compiled pattern elements, byte sets and match lists as short strings, so that a table
 * row can state its expected result as text. Visible escapes bytes for printing, and Describe uses
 * it without escaping the backslash. MemberRanges folds the 256 possible member bytes into runs,
 * Matches reads each match record's offset and length, and RangeClass builds a class definition
 * from inclusive ranges.
 */
#include "pattern_test_support.h"

#include <cstdio>

namespace tenvik::testing {

using patterns::ElementKind;

// Bytes 32..126 pass through, and any other byte becomes \xNN in upper-case hex, so byte 127 gives
// "\x7F". With hide_escape the backslash is escaped too, so a backslash in the output always
// starts an escape.
std::string Visible(std::string_view text, bool hide_escape) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c <= 126 && !(hide_escape && c == '\\')) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

namespace {

// Leaves the backslash as it is, for element texts that contain escapes.
std::string Printable(std::string_view text) { return Visible(text, false); }

}  // namespace

// Scans bytes 0..255 and extends each run while the next byte is a member, so {48..57, 65} gives
// "48-57,65". Using int counters keeps end + 1 from wrapping at 255.
std::string MemberRanges(const patterns::ByteSet& members) {
  std::string out;
  for (int b = 0; b < 256;) {
    if (!members.Has(static_cast<uint8_t>(b))) {
      ++b;
      continue;
    }
    int end = b;
    while (end + 1 < 256 && members.Has(static_cast<uint8_t>(end + 1))) ++end;
    if (!out.empty()) out += ",";
    out += end == b ? std::to_string(b) : std::to_string(b) + "-" + std::to_string(end);
    b = end + 1;
  }
  return out;
}

namespace {

std::string BoundsText(const patterns::PatternElement& e) {
  return "{" + std::to_string(e.minimum) + "," + std::to_string(e.maximum) + "}";
}

}  // namespace

// Literals and alternatives carry no bounds, while class, set and wildcard elements append
// {minimum,maximum}. A kind outside the switch yields "?".
std::string Describe(const patterns::PatternElement& e) {
  std::string out = e.negated ? "!" : "";
  switch (e.kind) {
    case ElementKind::Literal: return out + "L(" + Printable(e.text) + ")";
    case ElementKind::Alternatives: {
      out += "A(";
      for (size_t i = 0; i < e.alternatives.size(); ++i)
        out += (i ? "|" : "") + Printable(e.alternatives[i]);
      return out + ")";
    }
    case ElementKind::Class: return out + "C(" + MemberRanges(e.members) + ")" + BoundsText(e);
    case ElementKind::CharSet: return out + "S(" + Printable(e.text) + ")" + BoundsText(e);
    case ElementKind::Wildcard: return out + "W" + BoundsText(e);
  }
  return "?";
}

std::string Describe(const PatternEngine& engine) {
  std::string out;
  for (const auto& element : engine.elements()) {
    if (!out.empty()) out += " ";
    out += Describe(*element);
  }
  return out;
}

// Each item of the match list is read as a MatchRecord; an empty list gives "".
std::string Matches(PatternEngine& engine) {
  std::string out;
  ItemList& list = engine.match_list();
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const auto* m = static_cast<const MatchRecord*>(list.GetAt(i));
    if (!out.empty()) out += " ";
    out += std::to_string(m->offset) + ":" + std::to_string(m->length);
  }
  return out;
}

patterns::ClassDefinition RangeClass(std::string name, std::vector<patterns::CodeRange> ranges) {
  patterns::ClassDefinition definition(std::move(name));
  definition.included_ranges = std::move(ranges);
  return definition;
}

}  // namespace tenvik::testing
