#include <optional>

#include "drivers/engine_steps.h"
#include "string_pairs/string_pair.h"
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

namespace {

int32_t CompilePairPattern(PatternEngine& target, std::string_view find_text, bool expression,
                           bool caret) {
  if (find_text.empty()) return -1;
  const std::string main(find_text);
  return target.CompilePattern(PatternPart{"", false, false},
                               PatternPart{main.c_str(), expression, caret},
                               PatternPart{"", false, false});
}

}  // namespace

int32_t SetFindPatternFromPair(std::string_view find_text, bool expression, bool caret) {
  return CompilePairPattern(FindEngine(), find_text, expression, caret);
}

bool PairsAreSearchable(bool expression, bool caret) {
  ItemList& pairs = *engine().string_pair_list;
  // A scratch engine with the user's classes: the find engine keeps its pattern.
  std::optional<PatternEngine> scratch;
  for (size_t j = 0; j < pairs.Count(); ++j) {
    const auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty()) return false;
    if (pair->state == 0) continue;
    if (!scratch) {
      scratch.emplace();
      scratch->SetClassDefinitions(FindEngine().shared_class_definitions());
    }
    if (CompilePairPattern(*scratch, pair->find_text, expression, caret) <= 0) return false;
  }
  return true;
}

bool FindEngineHasPattern() { return FindEngine().HasPattern(); }
bool ReplaceEngineHasPattern() { return engine().replace_engine->HasPattern(); }

}  // namespace tenvik::drivers
