#pragma once
// The match extract: the bytes of every kept match, each followed by a
// separator, written to a file of the user's choice.
#include <cstdint>
#include <string>

#include "patterns/pattern_engine.h"

namespace tenvik::writers {

// The number of matches written; -1 when the file was left as it was (a
// record then names the reason, except for a Cancel), also when `path` is
// one of the engine's own files (engine_files.h). An existing file that
// must be rewritten in place is first copied into `private_copy_folder`
// (the undo folder; "" when there is none).
int32_t SaveKeptMatches(PatternEngine& engine, const char* path, const char* separator,
                        const char* routine, const std::string& private_copy_folder);

}  // namespace tenvik::writers
