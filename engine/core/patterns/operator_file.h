#pragma once
// The operator definition file: the named classes of the expression language.
//   name=digit
//   inc_ranges=48-57
// Keys compare without case; both sides are trimmed of blanks and control
// codes; "//" starts a comment key. Lines end with CR LF or LF.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/reporter.h"
#include "patterns/class_definition.h"

namespace tenvik::patterns {

// At most this many codes count on one "inc_chars" or "exc_chars" line.
inline constexpr size_t kMaxCodesPerLine = 512;

std::vector<ClassDefinition> ParseOperatorDefinitions(std::string_view content);
// The same, asking the host through `poller` as it goes; none when the
// host asked to stop.
std::optional<std::vector<ClassDefinition>> ParseOperatorDefinitions(std::string_view content,
                                                                     Reporter& poller);

// The classes of a file, read in time linear in its size: 1; 0 when the
// host asked to stop; -1 for an absent or empty name or a file that cannot
// be read or is empty (`classes` is untouched but for 1).
int32_t LoadOperatorFile(const char* file_name, Reporter& poller,
                         std::vector<ClassDefinition>& classes);

}  // namespace tenvik::patterns
