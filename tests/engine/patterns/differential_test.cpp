// The literal search held against a plain transcription of the attempt loop:
// random short patterns over small alphabets, case on and off, whole word on
// and off, with and without an exclusion pattern searched outside or inside.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "patterns/pattern_engine.h"

namespace tenvik {
namespace {

struct Found {
  size_t offset;
  size_t length;
  bool operator==(const Found&) const = default;
};

struct Outcome {
  std::vector<Found> records;
  int64_t count = 0;
  int64_t polls = 0;
  bool operator==(const Outcome&) const = default;
};

bool WordByte(unsigned char c) { return std::isalnum(c) != 0; }

bool SameAt(const std::string& text, size_t at, const std::string& needle, bool exact) {
  for (size_t k = 0; k < needle.size(); ++k) {
    unsigned char a = text[at + k], b = needle[k];
    if (!exact) {
      a = kFold[a];
      b = kFold[b];
    }
    if (a != b) return false;
  }
  return true;
}

// The attempt loop over [cur, end), byte by byte: each attempt takes the
// first occurrence at or after cur, the next begins at its end; a poll
// follows every attempt that leaves the stretch unfinished. `needle` is
// prefix + main + suffix; the match is the main part.
struct Reference {
  std::string text;
  std::string needle;
  size_t main_offset = 0;
  size_t main_length = 0;
  bool exact = true;
  bool whole = false;
  uint32_t maximum = 0;
  Outcome out;

  bool Stretch(size_t cur, size_t end) {  // false when the maximum was reached
    for (;;) {
      size_t at = std::string::npos;
      for (size_t p = cur; p + needle.size() <= end && !needle.empty(); ++p)
        if (SameAt(text, p, needle, exact)) {
          at = p;
          break;
        }
      if (at == std::string::npos) return true;
      const size_t start = at + main_offset, stop = start + main_length;
      const bool before_ok = start == 0 || !WordByte(text[start - 1]);
      const bool after_ok = stop >= text.size() || !WordByte(text[stop]);
      if (!whole || (before_ok && after_ok)) {
        out.records.push_back({start, main_length});
        if (maximum != 0 && static_cast<uint32_t>(++out.count) >= maximum) return false;
      }
      cur = at + needle.size();
      if (cur >= end) return true;
      ++out.polls;
    }
  }
};

std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t max_length) {
  std::uniform_int_distribution<size_t> length(0, max_length);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string text(length(rng), ' ');
  for (char& c : text) c = alphabet[pick(rng)];
  return text;
}

int g_hook_calls = 0;
int32_t CountingHook() {
  ++g_hook_calls;
  return 0;
}

// Records, count and the exact number of polls of one engine search.
Outcome SearchCountingPolls(PatternEngine& find, PatternEngine* exclusion, const std::string& text, bool exact,
            bool whole, uint32_t maximum, bool inside) {
  PatternEngine::throttle_counters().Reset();
  g_hook_calls = 0;
  find.SetInterruptHook(&CountingHook);
  Outcome out;
  out.count = find.FindAllExcluding(text.data(), text.size(), exact, whole, true, maximum,
                                    exclusion, inside);
  // The host is asked at every 101st poll; the counter holds the rest.
  out.polls = int64_t{g_hook_calls} * 101 + PatternEngine::throttle_counters().poll;
  ItemList& list = find.match_list();
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const auto* m = static_cast<const MatchRecord*>(list.GetAt(i));
    out.records.push_back({m->offset, m->length});
  }
  return out;
}

TEST(LiteralDifferential, FastPathAndAttemptLoopAgreeWithTheReference) {
  std::mt19937 rng(20261214);
  const std::vector<std::string> alphabets = {"ab", "aA", "ab ", "aB_1 ", "xyzXYZ. "};
  for (int round = 0; round < 4000; ++round) {
    const std::string& alphabet = alphabets[rng() % alphabets.size()];
    const std::string text = RandomText(rng, alphabet, 120);
    std::string needle = RandomText(rng, alphabet, 4);
    if (needle.empty()) needle = alphabet.substr(0, 1);
    const bool exact = rng() % 2, whole = rng() % 2;
    const uint32_t maximum = rng() % 5 == 0 ? 1 + rng() % 3 : 0;
    const int exclusion_mode = rng() % 3;  // none, outside, inside
    const std::string excluded = RandomText(rng, alphabet, 3) + alphabet.substr(0, 1);

    PatternEngine exclusion;
    ASSERT_EQ(exclusion.CompilePattern({}, {excluded.c_str()}, {}), 1);
    exclusion.FindAll(text.data(), text.size(), true, false, true, 0);

    Reference ref{text, needle, 0, needle.size(), exact, whole, maximum, {}};
    Reference regions{text, excluded, 0, excluded.size(), true, false, 0, {}};
    if (!text.empty()) {
      regions.Stretch(0, text.size());
      if (exclusion_mode == 0) {
        ref.Stretch(0, text.size());
      } else {
        size_t cur = 0;
        bool more = true;
        for (const Found& r : regions.out.records) {
          ++ref.out.polls;
          if (exclusion_mode == 2) {
            more = ref.Stretch(r.offset, r.offset + r.length);
          } else if (cur < r.offset) {
            more = ref.Stretch(cur, r.offset);
          }
          cur = r.offset + r.length;
          if (!more) break;
        }
        if (more && exclusion_mode == 1 && cur < text.size()) ref.Stretch(cur, text.size());
      }
    }
    ref.out.count = static_cast<int64_t>(ref.out.records.size());

    for (bool fast : {true, false}) {
      PatternEngine find;
      find.set_literal_fast_path(fast);
      ASSERT_EQ(find.CompilePattern({}, {needle.c_str()}, {}), 1);
      const Outcome got = SearchCountingPolls(find, exclusion_mode ? &exclusion : nullptr, text, exact, whole,
                              maximum, exclusion_mode == 2);
      ASSERT_EQ(got, ref.out) << "round " << round << (fast ? " fast" : " general") << " text \""
                              << text << "\" needle \"" << needle << "\" exact " << exact
                              << " whole " << whole << " max " << maximum << " exclusion "
                              << exclusion_mode << " \"" << excluded << "\"";
    }
  }
}

// Literal prefix and suffix around a literal main part: the attempt loop
// finds the joined text from every start, and records only the main part.
TEST(LiteralDifferential, PrefixAndSuffixMatchAroundTheMainPart) {
  std::mt19937 rng(7);
  const std::vector<std::string> alphabets = {"ab", "abc", "aA "};
  for (int round = 0; round < 3000; ++round) {
    const std::string& alphabet = alphabets[rng() % alphabets.size()];
    const std::string text = RandomText(rng, alphabet, 60);
    const std::string prefix = RandomText(rng, alphabet, 3);
    std::string main = RandomText(rng, alphabet, 2);
    if (main.empty()) main = alphabet.substr(0, 1);
    const std::string suffix = RandomText(rng, alphabet, 2);
    const bool exact = rng() % 2, whole = rng() % 2;

    Reference ref{text, prefix + main + suffix, prefix.size(), main.size(), exact, whole, 0, {}};
    if (!text.empty()) ref.Stretch(0, text.size());

    PatternEngine find;
    ASSERT_EQ(find.CompilePattern({prefix.c_str()}, {main.c_str()}, {suffix.c_str()}), 1);
    find.FindAll(text.data(), text.size(), exact, whole, true, 0);
    std::vector<Found> got;
    for (uint32_t i = 0; i < find.match_list().Count(); ++i) {
      const auto* m = static_cast<const MatchRecord*>(find.match_list().GetAt(i));
      got.push_back({m->offset, m->length});
    }
    ASSERT_EQ(got, ref.out.records) << "round " << round << " text \"" << text << "\" \""
                                    << prefix << "\" \"" << main << "\" \"" << suffix << "\"";
  }
}

}  // namespace
}  // namespace tenvik
