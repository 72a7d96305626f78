#include "drivers/engine_steps.h"
#include "state/engine.h"

// The searches of a run, through the three pattern engines.
namespace tenvik::drivers {

namespace {

PatternEngine& FindEngine() { return *engine().find_engine; }

int32_t SearchWith(PatternEngine& searcher, std::string_view text, SearchFlags flags) {
  if (!searcher.HasPattern()) return -1;
  return searcher.FindAll(text.data(), text.size(), flags.case_sensitive, flags.whole_word, true,
                          0);
}

}  // namespace

int32_t SearchExclusion(std::string_view text, SearchFlags flags) {
  return SearchWith(*engine().exclusion_engine, text, flags);
}

int32_t SearchFind(std::string_view text, SearchFlags flags, bool with_exclusion, bool inside) {
  return FindEngine().FindAllExcluding(
      text.data(), text.size(), flags.case_sensitive, flags.whole_word, true, 0,
      with_exclusion ? engine().exclusion_engine.get() : nullptr, inside);
}

int32_t SearchReplacePattern(std::string_view text, SearchFlags flags) {
  return SearchWith(*engine().replace_engine, text, flags);
}

int32_t SetFindPatternFromPair(std::string_view find_text, bool expression, bool caret) {
  if (find_text.empty()) return -1;
  const std::string main(find_text);
  return FindEngine().CompilePattern(PatternPart{"", false, false},
                                     PatternPart{main.c_str(), expression, caret},
                                     PatternPart{"", false, false});
}

}  // namespace tenvik::drivers
