// The attempt loop over every element kind, held against a plain
// transcription of its rules: no remembered runs or occurrences, every walk
// and search done afresh at every attempt. Random expressions over small
// alphabets, compiled by the engine; the reference reads the compiled elements.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pattern_test_support.h"
#include "text/ascii.h"

namespace tenvik {
namespace {

using patterns::ElementKind;
using patterns::kNone;
using patterns::PatternElement;

// Per-element state of the reference walk, with kNone marking "unset". found_start and
// found_length give where the element matched. continuation is a spot from which a longer run
// could still go on. resume is where the last walk stopped.
struct Plain {
  const PatternElement* spec;
  size_t found_start = kNone, found_length = 0, continuation = kNone, resume = kNone;
};

// Reference matcher. It reads the compiled elements and recomputes every search and walk at every
// attempt.
class PlainSearch {
 public:
  // The text is held by reference and must outlive the search. The main part is elements
  // first_main_index through last_main_index, inclusive.
  PlainSearch(const PatternEngine& engine, const std::string& text, bool exact)
      : text_(text), exact_(exact), first_main_(engine.first_main_index()),
        last_main_(engine.last_main_index()) {
    for (const auto& e : engine.elements()) elements_.push_back({e.get()});
  }

  // Runs attempts from cur, moving cur to each attempt's next until the text ends or next is
  // kNone. A match is kept only if the whole-word test passes when whole is set.
  std::vector<std::pair<size_t, size_t>> FindAll(bool whole) {
    std::vector<std::pair<size_t, size_t>> found;
    size_t cur = 0;
    while (cur < text_.size()) {
      size_t start = 0, length = 0, next = kNone;
      const bool match = MatchAt(cur, text_.size(), start, length, next);
      if (match && (!whole || WholeWordTest(text_, start, start + length)))
        found.emplace_back(start, length);
      if (next == kNone) break;
      cur = next;
    }
    return found;
  }

 private:
  // First start p in [from, to) where the needle fits wholly before to. Bytes are compared through
  // kFold when case does not count. An empty needle is never found.
  size_t Search(const std::string& needle, size_t from, size_t to) const {
    if (needle.empty()) return kNone;
    for (size_t p = from; p + needle.size() <= to; ++p) {
      bool same = true;
      for (size_t k = 0; k < needle.size() && same; ++k) {
        uint8_t a = text_[p + k], b = needle[k];
        if (!exact_) a = kFold[a], b = kFold[b];
        same = a == b;
      }
      if (same) return p;
    }
    return kNone;
  }

  // A byte stops the run when its membership equals negated. A plain element stops at a
  // non-member; a negated one stops at a member.
  bool Stop(const PatternElement& e, uint8_t b) const { return e.members.Has(b) == e.negated; }

  // The class and group rule, walking byte by byte.
  bool Run(Plain& x, size_t s, size_t e) {
    // Walks from s toward the gap end e, counting bytes until a stop byte, the maximum, or e. A
    // maximum or minimum of 0 means no limit. It fails when fewer than minimum bytes were taken,
    // and records resume for the caller to choose the next attempt.
    const PatternElement& el = *x.spec;
    x.found_start = s;
    x.continuation = kNone;
    // Early failure when the stretch is too short, e.g. minimum 2 with s=5 and e=6.
    if (el.minimum && e - s < el.minimum) return x.resume = e, false;
    size_t count = 0;
    for (size_t p = s;; ++p) {
      if (p == e) {
        if (el.minimum && count < el.minimum) return x.resume = e, false;
        x.found_length = count;
        x.resume = e;
        // The run was cut by the gap end rather than by a stop byte, so a later attempt may
        // continue it from e.
        if (e < text_.size() && !Stop(el, text_[e])) x.continuation = e;
        return true;
      }
      if (Stop(el, text_[p])) {
        if (el.minimum && count < el.minimum) return x.resume = p, false;
        x.found_length = count;
        x.resume = p;
        return true;
      }
      if (el.maximum && count == el.maximum) {
        x.found_length = count;
        x.continuation = p;
        size_t stop = p;
        while (stop < e && !Stop(el, text_[stop])) ++stop;
        // At the maximum, a CharSet resumes right after the counted bytes. Other kinds resume past
        // the rest of the run.
        x.resume = el.kind == ElementKind::CharSet ? p : stop;
        return true;
      }
      ++count;
    }
  }

  // Finds the nearest alternative in [s, e). A plain element matches only when that alternative
  // starts at s. A negated element fails on an alternative at s; otherwise it takes bytes above 32
  // up to the nearest alternative, or to e if there is none.
  bool Alternatives(Plain& x, size_t s, size_t e) {
    const PatternElement& el = *x.spec;
    x.found_start = s;
    x.continuation = kNone;
    size_t nearest = kNone, length = 0;
    for (const std::string& alt : el.alternatives) {
      const size_t at = Search(alt, s, e);
      // Because the test is <=, a later-listed alternative found at the same spot replaces an
      // earlier one, and its length is used.
      if (at != kNone && (nearest == kNone || at <= nearest)) nearest = at, length = alt.size();
    }
    if (!el.negated) {
      if (nearest == s) return x.found_length = length, x.resume = s + length, true;
      return x.resume = nearest != kNone ? s : e, false;
    }
    if (nearest == s) return x.resume = s + length, false;
    const size_t limit = nearest != kNone ? nearest : e;
    size_t end = s;
    while (end < limit && static_cast<uint8_t>(text_[end]) > 32) ++end;
    if (end == s) return x.resume = s, false;
    x.found_length = end - s;
    x.resume = end;
    // Only a run not bounded by an alternative may continue past e.
    if (nearest == kNone) x.continuation = end;
    return true;
  }

  bool Try(Plain& x, size_t s, size_t e) {
    return x.spec->kind == ElementKind::Alternatives ? Alternatives(x, s, e) : Run(x, s, e);
  }

  // Forgets every placed position, so the next attempt places all literals afresh.
  void ClearAll() {
    for (Plain& x : elements_) x.found_start = kNone, x.found_length = 0;
  }

  // One attempt from s. Literals are first placed left to right, each at its first occurrence
  // after the one before. The non-literal runs between them must then fill each gap exactly, and
  // the trailing run may end anywhere before e. next is set to where the following attempt starts,
  // or left at kNone to stop.
  bool MatchAt(size_t s, size_t e, size_t& start, size_t& length, size_t& next) {
    next = kNone;
    auto done = [&](bool match) {
      // Guarantees progress: a suggested next at or before s becomes s + 1.
      if (next != kNone && next <= s) next = s + 1;
      return match;
    };
    // Place the literals.
    size_t pos = s;
    const Plain* previous = nullptr;
    const Plain* first_literal = nullptr;
    for (Plain& x : elements_) {
      if (x.spec->kind != ElementKind::Literal) {
        previous = &x;
        continue;
      }
      // A literal whose kept spot lies at or beyond pos stops the placing, so it and the literals
      // after it keep their earlier spots.
      if (x.found_start != kNone && x.found_start >= pos) break;
      const size_t at = Search(x.spec->text, pos, e);
      // A literal absent from the rest of the text means no later attempt can match, so next stays
      // kNone.
      if (at == kNone) return ClearAll(), false;
      if (!first_literal) first_literal = &x;
      // Two literals with nothing between them must touch. If they do not, the next attempt starts
      // one byte past the first literal's spot.
      if (previous && previous->spec->kind == ElementKind::Literal &&
          at != previous->found_start + previous->found_length) {
        next = first_literal->found_start + 1;
        ClearAll();
        return done(false);
      }
      x.found_start = at;
      x.found_length = x.spec->text.size();
      pos = at + x.found_length;
      previous = &x;
    }
    // Fill the gaps, then the trailing run.
    pos = s;
    size_t run_first = kNone;
    // Tries elements [first, last) from pos inside gap_end. When one fails, next comes from its
    // resume. A resume at pos gives pos, plus 1 for element 0; a resume at gap_end gives gap_end +
    // 1; otherwise it gives resume + 1. A continuation on the element before overrides all of
    // these.
    auto try_run = [&](size_t first, size_t last, size_t gap_end, bool fill) {
      const Plain* before = nullptr;
      for (size_t i = first; i < last; ++i) {
        Plain& x = elements_[i];
        if (!Try(x, pos, gap_end)) {
          const size_t r = x.resume;
          // Example: with pos=4 and gap_end=10, a failing element whose resume is 10 makes next
          // 11. A resume of 6 makes it 7.
          next = r == pos ? pos + (i == 0) : r == gap_end ? gap_end + 1 : r + 1;
          if (before && before->continuation != kNone) next = before->continuation;
          return false;
        }
        pos += x.found_length;
        before = &x;
      }
      // A filling run that ends short of the gap end fails. The next attempt then starts at the
      // last element's resume, or one past the gap end when the resume reached it.
      if (fill && pos != gap_end) {
        const size_t r = elements_[last - 1].resume;
        next = r == gap_end ? gap_end + 1 : r;
        return false;
      }
      return true;
    };
    for (size_t i = 0; i < elements_.size(); ++i) {
      Plain& x = elements_[i];
      if (x.spec->kind != ElementKind::Literal) {
        if (run_first == kNone) run_first = i;
        continue;
      }
      // The gap before a placed literal must end exactly at that literal's start.
      if (run_first != kNone && !try_run(run_first, i, x.found_start, true)) return done(false);
      run_first = kNone;
      pos = x.found_start + x.found_length;
    }
    if (run_first != kNone && !try_run(run_first, elements_.size(), e, false)) return done(false);
    // The match covers the main elements only: it starts at the first main element and its length
    // is the sum of their lengths.
    start = elements_[first_main_].found_start;
    length = 0;
    for (int32_t i = first_main_; i <= last_main_; ++i) length += elements_[i].found_length;
    const Plain& last = elements_.back();
    // The next attempt starts after the last element. It starts at least one byte past the last
    // element's start when that element is empty.
    next = last.found_start + std::max<size_t>(last.found_length, 1);
    // An attempt whose main elements matched nothing reports no match.
    return done(length != 0);
  }

  const std::string& text_;
  bool exact_;
  int32_t first_main_, last_main_;
  std::vector<Plain> elements_;
};

// Returns one random expression fragment: class d with or without counts, groups, wildcards,
// alternatives, or plain literals.
std::string RandomPiece(std::mt19937& rng) {
  static const char* pieces[] = {"d",      "!d",     "d[2]",    "d[1-3]", "d[2-]", "d[0]",
                                 "d[-2]",  "'a|b'",  "!'a|1'",  "'a|b'[2]", "'a'[1-2]",
                                 "?",      "??",     "!?",      "\"ab|b\"", "!\"a|11\"",
                                 "\"A|1\"", "a",     "b",       "ab",     "1",     "A ",
                                 " ",      "ba"};
  // sizeof pieces / sizeof *pieces is the number of entries in the array.
  return pieces[rng() % (sizeof pieces / sizeof *pieces)];
}

// The main part always gets 1 to 3 pieces, and the prefix and suffix 0 or 1 each. The text is up
// to 79 bytes over an alphabet that mixes digits, letters of both cases and a space.
TEST(GeneralDifferential, AttemptLoopAgreesWithThePlainRules) {
  std::mt19937 rng(4242);
  const std::string alphabet = "ab1 A2";
  for (int round = 0; round < 3000; ++round) {
    std::string parts[3];
    for (int p = 0; p < 3; ++p) {
      const int pieces = p == 1 ? 1 + rng() % 3 : rng() % 2;
      for (int k = 0; k < pieces; ++k) parts[p] += RandomPiece(rng);
    }
    std::string text(rng() % 80, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    const bool exact = rng() % 2, whole = rng() % 2;

    PatternEngine engine;
    // Class d covers '0' to '9', the only class the pieces name.
    engine.AddClassDefinition(testing::RangeClass("d", {{'0', '9'}}));
    ASSERT_EQ(engine.CompilePattern({parts[0].c_str(), true}, {parts[1].c_str(), true},
                                    {parts[2].c_str(), true}),
              1);
    engine.FindAll(text.data(), text.size(), exact, whole, true, 0);
    std::vector<std::pair<size_t, size_t>> got;
    for (uint32_t i = 0; i < engine.match_list().Count(); ++i) {
      const auto* m = static_cast<const MatchRecord*>(engine.match_list().GetAt(i));
      got.emplace_back(m->offset, m->length);
    }
    // The reference reads the same compiled elements, so only the matching is compared here, not
    // the parsing.
    const auto expected = PlainSearch(engine, text, exact).FindAll(whole);
    ASSERT_EQ(got, expected) << "round " << round << " pattern " << testing::Describe(engine)
                             << " text \"" << text << "\" exact " << exact << " whole " << whole;
  }
}

}  // namespace
}  // namespace tenvik
