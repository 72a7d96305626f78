/*
 * Writes a prepared replacement into find matches, taken from the replace engine's matches or from
 * a list of strings. It polls find between matches, so a stop ends the fill with -1. Matches past
 * the paired count are cleared by DropFrom.
 */
#include "writers/replacement_fill.h"

#include <algorithm>
#include <string>

#include "writers/carets.h"

namespace tenvik::writers {

namespace {

// Zeroes state and flag of every match from first to the end; the matches themselves stay in the
// list.
void DropFrom(ItemList& matches, uint32_t first) {
  for (uint32_t i = first; i < matches.Count(); ++i) {
    auto* match = matches.As<MatchRecord>(i);
    match->state = 0;
    match->flag = 0;
  }
}

// The bytes of a replace match, or "" when it lies outside the text.
std::string_view BytesOf(const PatternEngine& engine, const MatchRecord& match) {
  const std::string_view text = engine.text();
  // Written as a subtraction so offset plus length cannot overflow: offset 10 and length 5 in a
  // 12-byte text give "".
  if (match.offset > text.size() || match.length > text.size() - match.offset) return {};
  return text.substr(match.offset, match.length);
}

}  // namespace

int32_t FillFromReplaceMatches(PatternEngine& find, PatternEngine& replace, int32_t match_number,
                               int32_t caret_flag) {
  if (find.text().empty() || match_number < 0) return -1;
  ItemList& targets = find.match_list();
  ItemList& sources = replace.match_list();
  // With 5 find matches and 3 replace matches, matches 0 to 2 get texts and 3 to 4 are dropped.
  const uint32_t n = std::min(targets.Count(), sources.Count());
  find.Progress(0, n);
  if (match_number == 0) {
    for (uint32_t i = 0; i < n; ++i) {
      targets.As<MatchRecord>(i)->replacement =
          PreparedReplacement(BytesOf(replace, *sources.As<MatchRecord>(i)), caret_flag);
      if (find.Poll() == 1) return -1;
      find.Progress(i + 1, n);
    }
    DropFrom(targets, n);
  } else if (static_cast<uint32_t>(match_number) <= sources.Count()) {
    // One text, shared by every match.
    ReplacementText text;
    text = PreparedReplacement(
        BytesOf(replace, *sources.As<MatchRecord>(static_cast<uint32_t>(match_number) - 1)),
        caret_flag);
    for (uint32_t i = 0; i < targets.Count(); ++i) targets.As<MatchRecord>(i)->replacement = text;
  } else {
    DropFrom(targets, 0);
  }
  find.Progress(n, n);
  return 1;
}

int32_t FillFromReplaceList(PatternEngine& find, ItemList& replace_list, int32_t caret_flag) {
  if (find.text().empty()) return -1;
  ItemList& targets = find.match_list();
  const uint32_t n = std::min(targets.Count(), replace_list.Count());
  for (uint32_t i = 0; i < n; ++i) {
    const auto* value = replace_list.As<StringItem>(i);
    targets.As<MatchRecord>(i)->replacement = PreparedReplacement(value->text, caret_flag);
    if (find.Poll() == 1) return -1;
  }
  DropFrom(targets, n);
  return 1;
}

}  // namespace tenvik::writers
