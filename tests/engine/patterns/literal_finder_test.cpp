// The vectorised literal finder against a byte-by-byte search, at every
// start and end of a stretch, so that vector blocks and the tail both count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/ascii.h"
#include "patterns/literal_finder.h"

namespace tenvik {
namespace {

using patterns::LiteralFinder;

// Returns the first p in [from, to) where the whole needle fits before to and matches, folding
// through kFold when exact is false. An empty needle gives npos.
size_t Naive(const std::string& text, size_t from, size_t to, const std::string& needle,
             bool exact) {
  if (needle.empty()) return LiteralFinder::npos;
  for (size_t p = from; p + needle.size() <= to; ++p) {
    bool same = true;
    for (size_t k = 0; k < needle.size() && same; ++k) {
      const auto a = static_cast<uint8_t>(text[p + k]), b = static_cast<uint8_t>(needle[k]);
      same = exact ? a == b : kFold[a] == kFold[b];
    }
    if (same) return p;
  }
  return LiteralFinder::npos;
}

// Checks every start and end of a stretch, so vector blocks and the tail both count. The alphabets
// include NUL, bytes above 127, and '@', '[', '`' and '{', which sit next to the letters. Needles
// are mostly 1 to 5 bytes and sometimes up to 40.
TEST(LiteralFinder, AgreesWithAPlainSearchEverywhere) {
  std::mt19937 rng(99);
  // The explicit length 9 keeps the embedded NUL, which a plain literal would end at.
  const std::string alphabets[] = {"ab", "aAbB", std::string("a\0\xE9\xC9Z@[`{", 9), "xyz \n"};
  for (int round = 0; round < 600; ++round) {
    const std::string& alphabet = alphabets[rng() % 4];
    std::string text(rng() % 200, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    // One round in four allows a needle of up to 40 bytes.
    std::string needle(1 + rng() % (rng() % 4 == 0 ? 40 : 5), ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    const bool exact = rng() % 2;
    const LiteralFinder finder(needle, exact);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t from = 0; from <= text.size(); from += 1 + rng() % 7) {
      // to ranges from from up to the text size inclusive, so empty stretches and stretches
      // reaching the end are both tried.
      const size_t to = from + rng() % (text.size() - from + 1);
      ASSERT_EQ(finder.Find(bytes, from, to), Naive(text, from, to, needle, exact))
          << "round " << round << " from " << from << " to " << to;
    }
  }
}

TEST(LiteralFinder, AgreesOnLongTextsWithPlantedNeedles) {
  // Texts longer than several vector rounds, needles planted near round edges.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(200 + rng() % 1200, ' ');
    for (char& c : text) c = static_cast<char>('a' + rng() % 26);
    std::string needle(2 + rng() % 20, ' ');
    for (char& c : needle) c = static_cast<char>('a' + rng() % 26);
    for (int k = 0; k < 3; ++k) {
      // Plants at a multiple of 32 plus -1, 0 or +1. For example, (1 + 2) * 32 + 0 - 1 = 95, so
      // the needle straddles a 32-byte boundary.
      const size_t at = (1 + rng() % (text.size() / 32)) * 32 + (rng() % 3) - 1;
      if (at + needle.size() <= text.size()) text.replace(at, needle.size(), needle);
    }
    const bool exact = rng() % 2;
    // Subtracting 32 turns the first lowercase letter uppercase, so a case-free round only passes
    // if A-Z folding works.
    if (!exact) needle[0] = static_cast<char>(needle[0] - 32);
    const LiteralFinder finder(needle, exact);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t from = 0; from < text.size(); from += 1 + rng() % 97) {
      // to stops 0 to 4 bytes short of the end, so a needle planted at the very end falls inside
      // or just outside the stretch.
      const size_t to = text.size() - rng() % 5;
      if (to < from) continue;
      ASSERT_EQ(finder.Find(bytes, from, to), Naive(text, from, to, needle, exact))
          << "round " << round << " from " << from << " to " << to;
    }
  }
}

// Compares FindEach batches with repeated Find calls. The expected starts do not overlap, since
// each search resumes at the previous start plus the needle size. The batch loop resumes the same
// way from the last start.
TEST(LiteralFinder, FindEachGivesWhatRepeatedFindsGive) {
  // Dense texts of few letters, so occurrences touch, overlap and cross
  // vector rounds; small batches so a batch ends anywhere.
  std::mt19937 rng(41);
  const std::string alphabets[] = {"a", "ab", "aA", "aAbB", std::string("a\0\xE9Z", 4)};
  for (int round = 0; round < 400; ++round) {
    const std::string& alphabet = alphabets[rng() % 5];
    std::string text(rng() % 400, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    std::string needle(1 + rng() % (rng() % 3 == 0 ? 70 : 3), ' ');
    for (char& c : needle) c = alphabet[rng() % alphabet.size()];
    const bool exact = rng() % 2;
    const LiteralFinder finder(needle, exact);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t from = rng() % (text.size() + 1);
    const size_t to = from + rng() % (text.size() - from + 1);
    std::vector<size_t> expected;
    for (size_t at = finder.Find(bytes, from, to); at != LiteralFinder::npos;
         at = finder.Find(bytes, at + needle.size(), to))
      expected.push_back(at);
    // The capacity is 1 to 9, which stays within the 16 slots of starts.
    const size_t capacity = 1 + rng() % 9;
    std::vector<size_t> got;
    size_t starts[16];
    for (size_t next = from;;) {
      const size_t found = finder.FindEach(bytes, next, to, starts, capacity);
      ASSERT_LE(found, capacity);
      got.insert(got.end(), starts, starts + found);
      // A batch shorter than capacity means nothing is left. A full batch may be followed by an
      // empty one.
      if (found < capacity) break;
      next = starts[found - 1] + needle.size();
    }
    ASSERT_EQ(got, expected) << "round " << round << " needle " << needle << " exact " << exact;
  }
}

// '@' and '`', '[' and '{', and 0xC9 and 0xE9 each differ only in bit 0x20, yet each needle is
// found only at its own spot. So only A-Z fold, and an empty needle is never found.
TEST(LiteralFinder, FoldsOnlyTheLettersAToZ) {
  const std::string text = "@`[{\xC9\xE9 Hello";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(LiteralFinder("`", false).Find(bytes, 0, text.size()), 1u);
  EXPECT_EQ(LiteralFinder("{", false).Find(bytes, 0, text.size()), 3u);
  EXPECT_EQ(LiteralFinder("\xE9", false).Find(bytes, 0, text.size()), 5u);
  EXPECT_EQ(LiteralFinder("hELLO", false).Find(bytes, 0, text.size()), 7u);
  EXPECT_EQ(LiteralFinder("hELLO", true).Find(bytes, 0, text.size()), LiteralFinder::npos);
  EXPECT_EQ(LiteralFinder("", true).Find(bytes, 0, text.size()), LiteralFinder::npos);
}

// A mismatch after a partial match restarts the search one byte later, as "aab" shows. Bytes above
// 127 are never folded, and an embedded NUL is an ordinary byte.
TEST(LiteralFinder, FindsTheFirstOccurrenceFoldingOnlyAToZ) {
  // The substring search of finding in lists and in listed files.
  struct Case {
    std::string text;
    std::string pattern;
    bool match_case;
    size_t expected;
  };
  constexpr size_t kNone = LiteralFinder::npos;
  const std::vector<Case> cases = {
      {"abcabc", "bc", true, 1},
      {"abcABC", "ABC", true, 3},
      {"abcABC", "ABC", false, 0},
      {"aab", "ab", true, 1},  // restarts one byte after a partial match
      {"Stra\xC3\x9F" "e", "SS", false, kNone},
      {"\xC3\x84x \xC3\xA4x", "\xC3\xA4x", false, 4},  // no folding beyond A-Z
      {"[x]", "[X]", false, 0},
      {"abc", "", true, kNone},
      {"", "a", false, kNone},
      {"ab", "abc", true, kNone},
      {std::string("a\0b", 3), "b", true, 2},
  };
  for (const auto& c : cases) {
    const LiteralFinder finder(c.pattern, c.match_case);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    EXPECT_EQ(finder.Find(bytes, 0, c.text.size()), c.expected) << c.text << " / " << c.pattern;
  }
}

// The stretch ends one byte before the needle's last byte, so the needle must not be found. With
// the full length it is found at 100.
TEST(LiteralFinder, NeverReadsPastTheStretch) {
  // The needle sits right behind the stretch's end: it must not be found.
  const std::string text = std::string(100, 'x') + "needle";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const LiteralFinder finder("needle", true);
  EXPECT_EQ(finder.Find(bytes, 0, text.size() - 1), LiteralFinder::npos);
  EXPECT_EQ(finder.Find(bytes, 0, text.size()), 100u);
}

}  // namespace
}  // namespace tenvik
