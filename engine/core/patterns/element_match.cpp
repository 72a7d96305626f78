#include "patterns/element_match.h"

namespace tenvik::patterns {

namespace {

const ByteSet kBlankStops = [] {
  ByteSet set;
  for (int b = 0; b <= 32; ++b) set.Add(static_cast<uint8_t>(b));
  return set;
}();

// The first byte of `stops` in [s, e), or e. The walk goes on to the end of
// the text and is remembered, so whatever end a later attempt gives, a run
// already walked is not walked again: a walk that reaches the start of the
// remembered run takes its stop.
size_t StopAfter(const ByteSet& stops, RunMemo& memo, const SearchedText& text, size_t s,
                 size_t e) {
  if (stops.IsEmpty()) return e;
  size_t stop;
  if (memo.from != kNone && s >= memo.from && s <= memo.stop) {
    stop = memo.stop;
  } else {
    const bool joins = memo.from != kNone && s < memo.from;
    const size_t limit = joins ? memo.from : text.length;
    size_t p = s;
    while (p < limit && !stops.Has(text.bytes[p])) ++p;
    if (joins && p == limit) {
      memo.from = s;
    } else {
      memo = {s, p};
    }
    stop = memo.stop;
  }
  return stop < e ? stop : e;
}

// The first occurrence at or after `from` in the stretch; the first one at
// or after an earlier start is also the first at or after any later start
// up to it.
size_t FindRemembered(const LiteralFinder& finder, OccurrenceMemo& memo, const SearchedText& text,
                      size_t from) {
  if (memo.from != kNone && memo.from <= from && (memo.at == kNone || memo.at >= from))
    return memo.at;
  memo = {from, finder.Find(text.bytes, from, text.stretch_end)};
  return memo.at;
}

bool Matched(PatternElement& element, size_t s, size_t length, size_t resume,
             size_t continuation) {
  element.found_start = s;
  element.found_length = length;
  element.resume = resume;
  element.continuation = continuation;
  return true;
}

bool Failed(PatternElement& element, size_t resume) {
  element.found_length = 0;
  element.resume = resume;
  element.continuation = kNone;
  return false;
}

// A run of members (non-members when negated) between a minimum and a maximum.
bool MatchRun(PatternElement& element, const SearchedText& text, size_t s, size_t e) {
  if (element.HasMinimum() && e - s < element.minimum) return Failed(element, e);
  const size_t stop = StopAfter(element.stops, element.run, text, s, e);
  const size_t run = stop - s;
  if (element.HasMaximum() && run > element.maximum) {
    const size_t after = s + element.maximum;
    // A group resumes right after its maximum; a class at the run's end.
    const size_t resume = element.kind == ElementKind::CharSet ? after : stop;
    return Matched(element, s, element.maximum, resume, after);
  }
  if (element.HasMinimum() && run < element.minimum) return Failed(element, stop);
  if (stop < e) return Matched(element, s, run, stop, kNone);
  const bool goes_on = e < text.length && !element.stops.Has(text.bytes[e]);
  return Matched(element, s, run, e, goes_on ? e : kNone);
}

// The nearest occurrence of any alternative at or after s; at equal places
// the later alternative wins.
size_t NearestAlternative(PatternElement& element, const SearchedText& text, size_t s, size_t e,
                          size_t& length) {
  size_t nearest = kNone;
  for (size_t i = 0; i < element.alternatives.size(); ++i) {
    const size_t at = FindRemembered(element.alternative_finders[i],
                                     element.alternative_occurrences[i], text, s);
    // An occurrence that runs past e does not occur before e, nor does any later one.
    if (at == kNone || at + element.alternatives[i].size() > e) continue;
    if (nearest == kNone || at <= nearest) {
      nearest = at;
      length = element.alternatives[i].size();
    }
  }
  return nearest;
}

bool MatchAlternatives(PatternElement& element, const SearchedText& text, size_t s, size_t e) {
  size_t length = 0;
  const size_t nearest = NearestAlternative(element, text, s, e, length);
  if (!element.negated) {
    if (nearest == s) return Matched(element, s, length, s + length, kNone);
    return Failed(element, nearest != kNone ? s : e);
  }
  if (nearest == s) return Failed(element, s + length);
  const size_t limit = nearest != kNone ? nearest : e;
  size_t end = StopAfter(kBlankStops, element.blank_run, text, s, e);
  if (end > limit) end = limit;
  if (end == s) return Failed(element, s);
  return Matched(element, s, end - s, end, nearest == kNone ? end : kNone);
}

}  // namespace

void PrepareElement(PatternElement& element, bool case_sensitive) {
  element.case_sensitive = case_sensitive;
  element.ClearFound();
  if (element.IsLiteral()) element.finder.Prepare(element.text, case_sensitive);
  element.alternative_finders.clear();
  for (const std::string& alternative : element.alternatives)
    element.alternative_finders.emplace_back(alternative, case_sensitive);
  element.alternative_occurrences.assign(element.alternatives.size(), OccurrenceMemo{});
  element.stops = element.negated ? element.members : element.members.Complement();
  element.run = RunMemo{};
  element.blank_run = RunMemo{};
  ForgetStretch(element);
}

void ForgetStretch(PatternElement& element) {
  element.ClearFound();
  element.occurrence = OccurrenceMemo{};
  for (OccurrenceMemo& memo : element.alternative_occurrences) memo = OccurrenceMemo{};
}

size_t FindLiteral(PatternElement& literal, const SearchedText& text, size_t from) {
  return FindRemembered(literal.finder, literal.occurrence, text, from);
}

bool MatchElement(PatternElement& element, const SearchedText& text, size_t s, size_t e) {
  element.found_start = s;
  if (element.kind == ElementKind::Alternatives) return MatchAlternatives(element, text, s, e);
  return MatchRun(element, text, s, e);
}

}  // namespace tenvik::patterns
