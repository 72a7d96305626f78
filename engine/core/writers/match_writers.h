#pragma once
// The writers that rewrite the searched file with its kept matches changed:
// replaced by a text, a text inserted before or after them, numbered, or
// turned to lower or upper case. Each answers the number of kept matches
// written, 0 when no match is kept (the file is then not touched), or -1
// when the file was left unchanged (a record then says why, except for a
// missing path and a Cancel). The file is rewritten through SafeRewrite.
// Given the stamp of the load that gave the searched text, a writer refuses
// a file that changed since; without one, only a changed size is noticed.
// Given `interrupted`, a writer sets it when the host asked to stop during
// the rewrite, which tells a Cancel from a failure (both answer -1).
#include <cstdint>
#include <optional>

#include "patterns/pattern_engine.h"
#include "platform/file_status.h"

namespace tenvik::writers {

using LoadStamp = std::optional<platform::FileStamp>;

// Block modes: any other value replaces each kept match.
inline constexpr int32_t kInsertBefore = 1;
inline constexpr int32_t kInsertAfter = 2;

// Case modes: 0 lower case, any other value upper case.
inline constexpr int32_t kLowerCase = 0;

int32_t WriteReplaced(PatternEngine& engine, const char* path, const char* replacement,
                      int32_t block_mode, int32_t caret_flag,
                      const char* routine = "WriteReplaced", LoadStamp loaded = {},
                      bool* interrupted = nullptr);

// Each kept match with its own replacement text.
int32_t WriteMatchReplacements(PatternEngine& engine, const char* path, int32_t block_mode,
                               const char* routine = "WriteMatchReplacements",
                               LoadStamp loaded = {}, bool* interrupted = nullptr);

// The keyword inside the replacement becomes a counter that starts at
// `start` and grows by `increment` for each kept match; a file where a
// written value would leave the signed 32-bit range is refused. An empty
// keyword writes the replacement unchanged.
int32_t WriteNumbered(PatternEngine& engine, const char* path, const char* replacement,
                      const char* keyword, int64_t start, int32_t increment, int32_t block_mode,
                      int32_t caret_flag, const char* routine = "WriteNumbered",
                      LoadStamp loaded = {}, bool* interrupted = nullptr);

int32_t WriteCaseChanged(PatternEngine& engine, const char* path, int32_t case_mode,
                         const char* routine = "WriteCaseChanged", LoadStamp loaded = {},
                         bool* interrupted = nullptr);

}  // namespace tenvik::writers
