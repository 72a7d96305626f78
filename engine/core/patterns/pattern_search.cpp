// Searching a loaded text with a compiled pattern.
#include <algorithm>
#include <climits>

#include "patterns/pattern_engine.h"
#include "text/ascii.h"

namespace tenvik {

using namespace patterns;

struct PatternEngine::SearchRun {
  bool whole_word = false;
  bool record = false;
  uint32_t maximum = 0;
  uint64_t count = 0;
};

// --- Whole searches ---

void PatternEngine::BeginSearch(bool case_sensitive) {
  searched_ = {reinterpret_cast<const uint8_t*>(text_.data()), text_.size(), text_.size()};
  for (auto& element : elements_) PrepareElement(*element, case_sensitive);
  ReportProgress(0);
}

int32_t PatternEngine::EndSearch(const SearchRun& run) {
  ReportProgress(text_.size());
  return static_cast<int32_t>(std::min<uint64_t>(run.count, INT32_MAX));
}

int32_t PatternEngine::FindAll(const char* text, size_t length, bool case_sensitive,
                               bool whole_word, bool record, uint32_t maximum) {
  return FindAllExcluding(text, length, case_sensitive, whole_word, record, maximum, nullptr,
                          false);
}

int32_t PatternEngine::FindAllExcluding(const char* text, size_t length, bool case_sensitive,
                                        bool whole_word, bool record, uint32_t maximum,
                                        PatternEngine* exclusion, bool inside) {
  match_list_.Clear();
  SetText(text != nullptr ? std::string_view(text, length) : std::string_view());
  if (text == nullptr || length == 0) return 0;
  if (elements_.empty()) return -1;
  BeginSearch(case_sensitive);
  SearchRun run{whole_word, record, maximum, 0};

  if (exclusion == nullptr) {
    if (SearchStretch(0, length, run) == StretchEnd::Interrupted) return -1;
    return EndSearch(run);
  }
  ItemList& regions = exclusion->match_list();
  size_t cur = 0;
  for (uint32_t i = 0; i < regions.Count(); ++i) {
    if (Poll()) return -1;
    const auto* region = static_cast<const MatchRecord*>(regions.GetAt(i));
    // A region that does not lie in this text (another text's records) is passed over.
    if (region == nullptr || region->offset >= length) continue;
    const size_t region_end = std::min(region->end(), length);
    StretchEnd end = StretchEnd::Done;
    if (inside) {
      if (region->offset < region_end) end = SearchStretch(region->offset, region_end, run);
    } else {
      if (cur < region->offset) end = SearchStretch(cur, region->offset, run);
      cur = std::max(cur, region_end);
    }
    if (end == StretchEnd::Interrupted) return -1;
    if (end == StretchEnd::Stop) return EndSearch(run);
  }
  if (!inside && cur < length && SearchStretch(cur, length, run) == StretchEnd::Interrupted)
    return -1;
  return EndSearch(run);
}

// --- One stretch ---

bool PatternEngine::IsSingleLiteral() const {
  return elements_.size() == 1 && elements_[0]->IsLiteral();
}

void PatternEngine::ReportProgressOf(size_t position, size_t total) {
  // The record holds 32-bit values: larger texts report in coarser units.
  while (total > UINT32_MAX) {
    total >>= 1;
    position >>= 1;
  }
  Progress(static_cast<uint32_t>(position), static_cast<uint32_t>(total));
}

bool PatternEngine::Take(size_t start, size_t length, SearchRun& run) {
  if (run.whole_word && !WholeWordTest(text_, start, start + length)) return false;
  if (run.record) match_list_.Append(std::make_unique<MatchRecord>(start, length));
  ++run.count;
  return run.maximum != 0 && run.count >= run.maximum;
}

PatternEngine::StretchEnd PatternEngine::SearchStretch(size_t cur, size_t end, SearchRun& run) {
  searched_.stretch_end = end;
  for (auto& element : elements_) ForgetStretch(*element);
  if (literal_fast_path_ && IsSingleLiteral()) return SearchLiteralStretch(cur, end, run);
  for (;;) {
    const MatchOutcome outcome = MatchAt(cur, end);
    if (outcome.kind == MatchOutcome::Match && Take(outcome.start, outcome.length, run))
      return StretchEnd::Stop;
    if (outcome.kind == MatchOutcome::Error || outcome.next_start == kNone ||
        outcome.next_start >= end)
      return StretchEnd::Done;
    cur = outcome.next_start;
    ReportProgress(cur);
    if (Poll()) return StretchEnd::Interrupted;
  }
}

// The attempt loop above for a pattern of one literal: an attempt from cur
// finds the literal's first occurrence at or after cur, matches it whole and
// goes on at its end (whether or not the whole-word test took it); an attempt
// that finds none ends the stretch. The same records, progress and polls,
// without the attempt's bookkeeping.
PatternEngine::StretchEnd PatternEngine::SearchLiteralStretch(size_t cur, size_t end,
                                                              SearchRun& run) {
  const PatternElement& literal = *elements_[0];
  const size_t n = literal.text.size();
  for (;;) {
    const size_t at = literal.finder.Find(searched_.bytes, cur, end);
    if (at == LiteralFinder::npos) return StretchEnd::Done;
    if (Take(at, n, run)) return StretchEnd::Stop;
    cur = at + n;
    if (cur >= end) return StretchEnd::Done;
    ReportProgress(cur);
    if (Poll()) return StretchEnd::Interrupted;
  }
}

// --- A search counted while the text was read ---

const std::string* PatternEngine::SingleLiteral() const {
  return IsSingleLiteral() ? &elements_[0]->text : nullptr;
}

int32_t PatternEngine::ReplayCount(const LiteralCount& counted) {
  match_list_.Clear();
  SetText({});
  const size_t total = counted.size();
  if (total == 0) return 0;
  if (elements_.empty()) return -1;
  ReportProgressOf(0, total);
  // Each occurrence is followed by its progress report, then its poll.
  uint64_t polled = 0;
  for (const LiteralCount::ProgressAt& report : counted.progress()) {
    if (PollTimes(report.occurrence - polled)) return -1;
    polled = report.occurrence;
    ReportProgressOf(report.position, total);
  }
  if (PollTimes(counted.polls() - polled)) return -1;
  ReportProgressOf(total, total);
  return static_cast<int32_t>(std::min<uint64_t>(counted.count(), INT32_MAX));
}

// --- One attempt ---

void PatternEngine::ClearFoundFields() {
  for (auto& element : elements_) element->ClearFound();
}

// Places each literal at its first occurrence from the end of the one before;
// places found by an earlier attempt are kept while they lie ahead. False
// when the attempt is over (the outcome is then set).
bool PatternEngine::PlaceLiterals(size_t s, MatchOutcome& out) {
  size_t pos = s;
  const PatternElement* previous = nullptr;
  const PatternElement* first_literal = nullptr;
  for (auto& holder : elements_) {
    PatternElement& element = *holder;
    if (!element.IsLiteral()) {
      previous = &element;
      continue;
    }
    if (element.found_start != kNone && element.found_start >= pos) break;
    const size_t at = FindLiteral(element, searched_, pos);
    if (at == kNone) {
      ClearFoundFields();
      return false;  // no next start: nothing more in this stretch
    }
    if (first_literal == nullptr) first_literal = &element;
    if (previous != nullptr && previous->IsLiteral() &&
        at != previous->found_start + previous->found_length) {
      // Two literals that must touch do not. The next attempt starts one byte
      // after the first literal's place, so an overlapping place of it (the
      // "aa" at 1 in "aaab" for "aa" then "b") is not passed over.
      out.next_start = first_literal->found_start + 1;
      ClearFoundFields();
      return false;
    }
    element.found_start = at;
    element.found_length = element.text.size();
    pos = at + element.found_length;
    previous = &element;
  }
  return true;
}

// Tries elements [first, last) one after the other from pos; with must_fill
// the run must end exactly at gap_end.
bool PatternEngine::TryRun(size_t first, size_t last, size_t& pos, size_t gap_end,
                           bool must_fill, MatchOutcome& out) {
  const PatternElement* before = nullptr;
  for (size_t i = first; i < last; ++i) {
    PatternElement& element = *elements_[i];
    if (!MatchElement(element, searched_, pos, gap_end)) {
      const size_t r = element.resume;
      if (r == pos) {
        out.next_start = pos + (i == 0 ? 1 : 0);
      } else if (r == gap_end) {
        out.next_start = gap_end + 1;
      } else {
        out.next_start = r + 1;
      }
      if (before != nullptr && before->continuation != kNone) out.next_start = before->continuation;
      return false;
    }
    pos += element.found_length;
    before = &element;
  }
  if (must_fill && pos != gap_end && last > first) {
    const size_t r = elements_[last - 1]->resume;
    out.next_start = r == gap_end ? gap_end + 1 : r;
    return false;
  }
  return true;
}

MatchOutcome PatternEngine::MatchAt(size_t s, size_t e) {
  MatchOutcome out;
  if (s == kNone || e == kNone || e <= s || elements_.empty() || e > searched_.length) {
    out.kind = MatchOutcome::Error;
    return out;
  }
  if (e != searched_.stretch_end) {
    // An attempt over another stretch than the last: what was remembered
    // about occurrences before the old end does not hold for the new one.
    searched_.stretch_end = e;
    for (auto& element : elements_) ForgetStretch(*element);
  }
  auto finish = [&](MatchOutcome::Kind kind) {
    out.kind = kind;
    if (out.next_start != kNone && out.next_start <= s) out.next_start = s + 1;
    return out;
  };
  if (!PlaceLiterals(s, out)) return finish(MatchOutcome::NoMatch);

  // Fill the gaps between the literals.
  size_t pos = s;
  size_t run_first = kNone;
  for (size_t i = 0; i < elements_.size(); ++i) {
    PatternElement& element = *elements_[i];
    if (!element.IsLiteral()) {
      if (run_first == kNone) run_first = i;
      continue;
    }
    if (run_first != kNone) {
      if (!TryRun(run_first, i, pos, element.found_start, true, out))
        return finish(MatchOutcome::NoMatch);
      run_first = kNone;
    }
    pos = element.found_start + element.found_length;
  }
  if (run_first != kNone && !TryRun(run_first, elements_.size(), pos, e, false, out))
    return finish(MatchOutcome::NoMatch);

  const PatternElement& first_main = *elements_[first_main_];
  out.start = first_main.found_start;
  out.length = 0;
  for (int32_t i = first_main_; i <= last_main_; ++i) out.length += elements_[i]->found_length;
  const PatternElement& last = *elements_.back();
  out.next_start = last.found_start + std::max<size_t>(last.found_length, 1);
  return finish(out.length != 0 ? MatchOutcome::Match : MatchOutcome::NoMatch);
}

}  // namespace tenvik
