#pragma once
// File name patterns ("*" any run, "?" one byte), matched without case;
// "*.*" matches every name, with or without a dot. A name without a dot has
// an empty extension: a pattern ending in ".*" names it too ("README.*"
// lists "README"), and "*." lists only such names.
#include <string_view>

namespace tenvik {

bool MatchesNamePattern(std::string_view pattern, std::string_view name);

// Everything after the last "." of a pattern; empty when it has none.
std::string_view PatternExtension(std::string_view pattern);

// A listed file is kept unless the pattern names an extension without a
// wildcard at its end and the file's extension differs: *.htm never lists
// page.html.
bool PassesExtensionCheck(std::string_view pattern_extension, std::string_view file_extension);

}  // namespace tenvik
