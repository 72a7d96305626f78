/*
 * Writes the bytes of each kept match of the engine's text, each followed by the separator,
 * through SafeRewrite into the chosen file. The file is created when it is missing, and a path
 * that is one of the engine's own files is refused first.
 */
#include "writers/match_extract.h"

#include <string>

#include "platform/process.h"
#include "writers/engine_files.h"
#include "writers/safe_write.h"

namespace tenvik::writers {

int32_t SaveKeptMatches(PatternEngine& engine, const char* path, const char* separator,
                        const char* routine, const std::string& private_copy_folder) {
  if (RefusedAsEngineFile(path, routine)) return -1;
  const std::string_view text = engine.text();
  const std::string_view between = separator;
  ItemList& matches = engine.match_list();
  SafeWriteRequest request;
  request.path = path;
  request.routine = routine;
  request.create_missing = true;
  request.create_mode = platform::NewFileMode();
  request.private_copy_folder = private_copy_folder;
  int32_t written = 0;
  const WriteResult result = SafeRewrite(request, [&](OutputSink& sink) {
    // The count restarts with each run of the callback, so it holds only the matches that this run
    // put.
    written = 0;
    const uint32_t total = matches.Count();
    for (uint32_t i = 0; i < total; ++i) {
      // A Poll answer of 1 is taken as a request to stop, and the callback answers false for it.
      if (engine.Poll() == 1) return false;
      engine.Progress(i, total);
      const auto* match = matches.As<MatchRecord>(i);
      if (match == nullptr || match->state == 0) continue;
      // A record whose span lies outside the text is skipped. The length is compared against the
      // room left after the offset, so offset plus length is never added and cannot wrap.
      if (match->offset > text.size() || match->length > text.size() - match->offset) continue;
      // The match's bytes whole, a NUL among them included.
      if (!sink.Put(text.substr(match->offset, match->length)) || !sink.Put(between)) return true;
      ++written;
    }
    return true;
  });
  // Only a Written outcome gives the count; every other outcome answers -1.
  return result.outcome == WriteOutcome::Written ? written : -1;
}

}  // namespace tenvik::writers
