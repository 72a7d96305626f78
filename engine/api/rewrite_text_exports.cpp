// Word count of a file and the extract of the kept matches.
#include "api/exports.h"
#include "api/guard.h"
#include "bridge/callbacks.h"
#include "undo/undo_store.h"
#include "wordcount/word_count.h"
#include "writers/match_extract.h"

namespace tenvik::api {

int32_t get_word_count(const char* file_name, int32_t* counts) {
  return Guarded("get_word_count", -1, [&] {
    // The counts array must hold three values, which are written as size, words and lines.
    if (counts == nullptr || file_name == nullptr || *file_name == '\0') return -1;
    WordCounts counted;
    const int32_t result = CountFile(file_name, counted, "get_word_count");
    // Any result from CountFile other than 1 is passed on, and the counts are left unwritten.
    if (result != 1) return result;
    counts[0] = counted.size;
    counts[1] = counted.words;
    counts[2] = counted.lines;
    return 1;
  });
}

int32_t save_occurrences(const char* file_name, const char* separator) {
  // Admitted during a review whatever the list, unlike the list exports, which allow this only on
  // the match list.
  return Guarded("save_occurrences", -1, Nesting::kDuringReview, [&] {
    if (file_name == nullptr || *file_name == '\0' || separator == nullptr || *separator == '\0')
      return -1;
    PatternEngine* find = engine().find_engine.get();
    if (find == nullptr) return -1;
    bridge::ShowInfo("Now saving selected occurrences to file");
    const UndoStore* store = engine().undo_store.get();
    return writers::SaveKeptMatches(*find, file_name, separator, "save_occurrences",
                                    store != nullptr ? store->folder() : std::string());
  });
}

}  // namespace tenvik::api
