#pragma once
// The operator definition file: the named classes of the expression language.
//   name=digit
//   inc_ranges=48-57
// Keys compare without case; both sides are trimmed of blanks and control
// codes; "//" starts a comment key. Lines end with CR LF or LF.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/class_definition.h"

namespace tenvik::patterns {

// At most this many codes count on one "inc_chars" or "exc_chars" line.
inline constexpr size_t kMaxCodesPerLine = 512;

std::vector<ClassDefinition> ParseOperatorDefinitions(std::string_view content);

// The classes of a file: 1, or -1 for an absent or empty name or a file that
// cannot be read or is empty (`classes` is then untouched).
int32_t LoadOperatorFile(const char* file_name, std::vector<ClassDefinition>& classes);

}  // namespace tenvik::patterns
