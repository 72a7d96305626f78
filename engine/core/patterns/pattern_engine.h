#pragma once
// A compiled pattern with its search state and its list of matches.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lists/item_list.h"
#include "patterns/class_definition.h"
#include "patterns/element_match.h"
#include "patterns/match_record.h"
#include "patterns/pattern_element.h"

namespace tenvik {

using patterns::ClassDefinition;
using patterns::PatternElement;

// The outcome of one match attempt.
struct MatchOutcome {
  enum Kind { NoMatch, Match, Error };
  Kind kind = NoMatch;
  size_t start = 0;
  size_t length = 0;
  size_t next_start = patterns::kNone;  // kNone: the search of this stretch is over
};

// One part of a pattern as a caller gives it: text (null = absent), whether
// it is an expression, whether the caret notation applies.
struct PatternPart {
  const char* text = nullptr;
  bool expression = false;
  bool caret = false;
};

class PatternEngine : public Reporter {
 public:
  using ElementList = std::vector<std::unique_ptr<PatternElement>>;

  PatternEngine() : Reporter(throttle_counters()) {}

  // Matches of the last search, MatchRecord items in text order.
  ItemList& match_list() { return match_list_; }

  // The text searched; the caller keeps it in place while the matches are used.
  void SetText(std::string_view text) { text_ = text; }
  std::string_view text() const { return text_; }

  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

  // --- Compilation ---
  // 1 with at least one element, 0 with none, -1 without a main text (every
  // expression parses: what is no operator is literal text). The old
  // pattern is gone either way.
  int32_t CompilePattern(PatternPart prefix, PatternPart main, PatternPart suffix);
  int32_t CompileTagPattern(const char* start_tag, const char* end_tag, bool keep_tags,
                            bool expression, bool caret);
  // Appends the elements of an expression; 1, 0 for an empty stretch.
  int32_t ParseExpression(std::string_view stretch, ElementList& target) const;

  // The user's classes, longest name first (a new name goes after the names
  // of its length that were there before).
  using ClassList = std::vector<ClassDefinition>;
  void AddClassDefinition(ClassDefinition definition);
  void ClearClassDefinitions() { classes_.reset(); }
  // Classes in the order read, put longest name first; the three engines
  // share one such list.
  static std::shared_ptr<const ClassList> OrderClasses(ClassList classes);
  void SetClassDefinitions(std::shared_ptr<const ClassList> classes) {
    classes_ = std::move(classes);
  }
  const ClassList& class_definitions() const;
  // The shared list itself, for another engine to use the same classes.
  std::shared_ptr<const ClassList> shared_class_definitions() const { return classes_; }

  const ElementList& elements() const { return elements_; }
  int32_t first_main_index() const { return first_main_; }
  int32_t last_main_index() const { return last_main_; }
  bool HasPattern() const { return !elements_.empty(); }

  // --- Search ---
  // The number of matches; 0 for an absent or empty text; -1 without a
  // pattern or when interrupted. A maximum of 0 means none.
  int32_t FindAll(const char* text, size_t length, bool case_sensitive, bool whole_word,
                  bool record, uint32_t maximum);
  // The same, restricted to the stretches between (or, with `inside`,
  // within) the matches of `exclusion`; without it, FindAll.
  int32_t FindAllExcluding(const char* text, size_t length, bool case_sensitive, bool whole_word,
                           bool record, uint32_t maximum, PatternEngine* exclusion, bool inside);

  // One attempt from s up to e (positions in the text of the current search).
  MatchOutcome MatchAt(size_t s, size_t e);

  // Tests only: the general attempt loop for every pattern, to hold the fast
  // literal loop against it.
  void set_literal_fast_path(bool enabled) { literal_fast_path_ = enabled; }

 private:
  struct SearchRun;
  enum class StretchEnd { Done, Stop, Interrupted };

  void ResetPattern();
  int32_t CompilePart(const PatternPart& part, ElementList& target) const;
  void BuildFromParts(ElementList& prefix, ElementList& main, ElementList& suffix);

  // Gives the elements the case flag, clears their search fields, reports 0.
  void BeginSearch(bool case_sensitive);
  int32_t EndSearch(const SearchRun& run);
  StretchEnd SearchStretch(size_t cur, size_t end, SearchRun& run);
  StretchEnd SearchLiteralStretch(size_t cur, size_t end, SearchRun& run);
  // After a match: record it when it passes; true when the maximum is reached.
  bool Take(size_t start, size_t length, SearchRun& run);
  void ReportProgress(size_t position);
  bool IsSingleLiteral() const;

  // The steps of MatchAt.
  bool PlaceLiterals(size_t s, MatchOutcome& out);
  bool TryRun(size_t first, size_t last, size_t& pos, size_t gap_end, bool must_fill,
              MatchOutcome& out);
  void ClearFoundFields();

  ItemList match_list_{ItemKind::Match};
  std::string_view text_;

  std::shared_ptr<const ClassList> classes_;  // none: no class
  ElementList elements_;
  std::vector<PatternElement*> prefix_part_;
  std::vector<PatternElement*> main_part_;
  std::vector<PatternElement*> suffix_part_;
  int32_t first_main_ = 0;
  int32_t last_main_ = 0;

  patterns::SearchedText searched_;
  bool literal_fast_path_ = true;
};

}  // namespace tenvik
