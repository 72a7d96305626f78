// The searches of a run, through the three pattern engines.
#include <optional>

#include "drivers/engine_steps.h"
#include "patterns/pattern_engine.h"
#include "string_pairs/string_pair.h"

namespace tenvik::drivers {

namespace {

// Answers -1 without searching when the engine has no pattern; otherwise it searches the whole
// text with the run's case and whole-word flags.
int32_t SearchWith(PatternEngine& searcher, std::string_view text, SearchFlags flags) {
  if (!searcher.HasPattern()) return -1;
  return searcher.FindAll(text.data(), text.size(), flags.case_sensitive, flags.whole_word, true,
                          0);
}

}  // namespace

int32_t CompilePairPattern(PatternEngine& target, std::string_view find_text, bool expression,
                           bool caret) {
  if (find_text.empty()) return -1;
  // Copied into a std::string because a string_view need not end in a null, and c_str() below
  // must.
  const std::string main(find_text);
  // The pair's find text is compiled as the middle of three parts, with both outer parts empty.
  return target.CompilePattern(PatternPart{"", false, false},
                               PatternPart{main.c_str(), expression, caret},
                               PatternPart{"", false, false});
}

int32_t SearchExclusion(const EngineParts& parts, std::string_view text, SearchFlags flags) {
  return SearchWith(*parts.exclusion, text, flags);
}

int32_t SearchFind(const EngineParts& parts, std::string_view text, SearchFlags flags,
                   bool with_exclusion, bool inside, bool listed) {
  // The exclusion engine is handed over only when `with_exclusion` is set; otherwise null is
  // passed.
  return parts.find->FindAllExcluding(text.data(), text.size(), flags.case_sensitive,
                                      flags.whole_word, listed, 0,
                                      with_exclusion ? parts.exclusion : nullptr, inside);
}

int32_t SearchReplacePattern(const EngineParts& parts, std::string_view text, SearchFlags flags) {
  return SearchWith(*parts.replace, text, flags);
}

int32_t SetFindPatternFromPair(const EngineParts& parts, std::string_view find_text,
                               bool expression, bool caret) {
  return CompilePairPattern(*parts.find, find_text, expression, caret);
}

// True for an empty list or one with no selected pairs: nothing is compiled then.
bool PairsAreSearchable(const EngineParts& parts, bool expression, bool caret) {
  ItemList& pairs = *parts.string_pairs;
  // A scratch engine with the user's classes: the find engine keeps its pattern.
  std::optional<PatternEngine> scratch;
  for (size_t j = 0; j < pairs.Count(); ++j) {
    const auto* pair = pairs.As<StringPair>(j);
    // Checked before the state test, so an unselected pair with no find text still makes the whole
    // check false.
    if (pair == nullptr || pair->find_text.empty()) return false;
    if (pair->state == 0) continue;
    // The scratch engine is made only when the first selected pair is met, and then reused for
    // each later pair.
    if (!scratch) {
      scratch.emplace();
      scratch->SetClassDefinitions(parts.find->shared_class_definitions());
    }
    // A compile result of 0 fails here just as a negative one does.
    if (CompilePairPattern(*scratch, pair->find_text, expression, caret) <= 0) return false;
  }
  return true;
}

bool FindEngineHasPattern(const EngineParts& parts) { return parts.find->HasPattern(); }
bool ReplaceEngineHasPattern(const EngineParts& parts) { return parts.replace->HasPattern(); }

int32_t CountKept(const EngineParts& parts) { return CountKept(parts.find->match_list()); }

int32_t CountKept(const ItemList& matches) {
  // Counted without polling: a Cancel read here would be lost, and a partial count wrong.
  int32_t kept = 0;
  for (size_t i = 0; i < matches.Count(); ++i) {
    const Item* match = matches.AtLink(i);
    // Null links and entries whose state is 0 are not counted.
    if (match != nullptr && match->state != 0) ++kept;
  }
  return kept;
}

}  // namespace tenvik::drivers
