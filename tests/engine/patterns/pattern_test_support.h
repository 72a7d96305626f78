#pragma once
// Helpers for the pattern tests: compiled elements and match lists as short
// texts that a table row can spell out.
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_engine.h"

namespace tenvik::testing {

// "L(abc)", "A(a|b)", "C(48-57){1,0}", "S(ab){2,4}", "W{2,2}"; "!" before a
// negated element; bytes outside 32..126 as "\xNN".
std::string Describe(const patterns::PatternElement& element);
std::string Describe(const PatternEngine& engine);  // elements joined by " "

// Bytes outside 32..126 (and, with hide_escape, the backslash) as "\xNN".
std::string Visible(std::string_view text, bool hide_escape = true);

// The member bytes as "48-57,65".
std::string MemberRanges(const patterns::ByteSet& members);

// The records of the match list as "offset:length" joined by " ".
std::string Matches(PatternEngine& engine);

// A class of the given inclusive byte ranges.
patterns::ClassDefinition RangeClass(std::string name, std::vector<patterns::CodeRange> ranges);

}  // namespace tenvik::testing
