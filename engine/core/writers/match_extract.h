#pragma once
// The match extract: the bytes of every kept match, each followed by a
// separator, written to a file of the user's choice.
#include <cstdint>

#include "patterns/pattern_engine.h"

namespace tenvik::writers {

// The number of matches written; -1 when the file was left as it was (a
// record then names the reason, except for a Cancel).
int32_t SaveKeptMatches(PatternEngine& engine, const char* path, const char* separator,
                        const char* routine);

}  // namespace tenvik::writers
