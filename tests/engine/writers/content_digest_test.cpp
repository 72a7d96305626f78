// The digest that proves a file holds what a run wrote. Digests are kept in
// the undo notes, so their values are pinned: XXH3-128 to the answers
// xxHash's own test vectors give, the engine's earlier hash (only read now, in the notes of
// earlier versions) to the answers it always gave. For either, the same
// bytes in stretches of any length give the same digest; contents that
// differ in one bit, or only by zeros at their end, give different ones.
#include "writers/content_digest.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/temp_dir.h"

namespace tenvik::writers {
namespace {

std::string Content(size_t size) {
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// 65,537 bytes, each its position modulo 251: past every size threshold of XXH3.
std::string Counting() {
  std::string text(65537, '\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 251);
  return text;
}

ContentDigest DigestOf(std::string_view content, size_t stretch, DigestKind kind) {
  DigestBuilder digest(kind);
  for (size_t at = 0; at < content.size(); at += stretch) digest.Add(content.substr(at, stretch));
  return digest.Finish();
}

struct KnownAnswer {
  const char* label;
  DigestKind kind;
  std::string content;
  const char* text;
};
void PrintTo(const KnownAnswer& c, std::ostream* os) { *os << c.label; }

const KnownAnswer kKnownAnswers[] = {
    {"xxh3_empty", DigestKind::kXxh3_128, "", "xxh3-128:99aa06d3014798d86001c324468d497f"},
    {"xxh3_abc", DigestKind::kXxh3_128, "abc", "xxh3-128:06b05ab6733a618578af5f94892f3950"},
    {"xxh3_counting", DigestKind::kXxh3_128, Counting(),
     "xxh3-128:0924e7a3a30e818770331d53d92bbc56"},
    {"earlier_empty", DigestKind::kEarlier, "", "ffe0f0a495c1d0bde63f4d312b576d0f"},
    {"earlier_abc", DigestKind::kEarlier, "abc", "84403e3e2f4c7db70dcfd71f0405f296"},
    {"earlier_counting", DigestKind::kEarlier, Counting(), "6d85b6b6383bdcce1b5ba15e0330556e"},
};

class DigestKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(DigestKnownAnswer, IsTheOneStoredInNotes) {
  const KnownAnswer& c = GetParam();
  const ContentDigest whole = DigestOf(c.content, c.content.size() + 1, c.kind);
  EXPECT_EQ(whole.Text(), c.text);
  EXPECT_EQ(ContentDigest::FromText(c.text), whole);
  for (size_t stretch : {1, 7, 64, 240, 241, 1024, 4099}) {
    EXPECT_EQ(DigestOf(c.content, stretch, c.kind), whole) << "stretches of " << stretch;
  }
  testing::TempDir dir;
  EXPECT_EQ(DigestOfFile(dir.Write("file", c.content), c.kind), whole) << "of the file";
  if (c.kind == DigestKind::kXxh3_128) {
    EXPECT_EQ(writers::DigestOf(c.content), whole) << "in one call";
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, DigestKnownAnswer, ::testing::ValuesIn(kKnownAnswers),
                         [](const auto& info) { return std::string(info.param.label); });

class DigestOfEachKind : public ::testing::TestWithParam<DigestKind> {};

TEST_P(DigestOfEachKind, TellsContentsThatDifferInOneBitOrInTrailingZeros) {
  const DigestKind kind = GetParam();
  const std::string content = Content(1000);
  std::set<std::string> seen{DigestOf(content, 1000, kind).Text(), DigestOf("", 1, kind).Text()};
  for (size_t at : {0, 7, 31, 32, 500, 999}) {
    std::string changed = content;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_TRUE(seen.insert(DigestOf(changed, 1000, kind).Text()).second) << "bit flipped at " << at;
  }
  for (size_t zeros : {1, 2, 32}) {
    EXPECT_TRUE(seen.insert(DigestOf(content + std::string(zeros, '\0'), 1000, kind).Text()).second)
        << zeros << " zeros added";
    EXPECT_TRUE(seen.insert(DigestOf(std::string(zeros, '\0'), 1000, kind).Text()).second)
        << zeros << " zeros alone";
  }
}

TEST_P(DigestOfEachKind, GoesOnAfterItIsTakenAndCopied) {
  const DigestKind kind = GetParam();
  DigestBuilder digest(kind);
  digest.Add("first half, ");
  const DigestBuilder copy = digest;
  EXPECT_EQ(digest.Finish(), DigestOf("first half, ", 64, kind));
  digest.Add("second half");
  EXPECT_EQ(digest.Finish(), DigestOf("first half, second half", 64, kind));
  EXPECT_EQ(copy.Finish(), DigestOf("first half, ", 64, kind)) << "the copy stands apart";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DigestOfEachKind,
                         ::testing::Values(DigestKind::kXxh3_128, DigestKind::kEarlier),
                         [](const auto& info) {
                           return info.param == DigestKind::kXxh3_128 ? "xxh3" : "earlier";
                         });

// The stored form names the digest's kind; one without a name is an
// earlier version's. The same digits of two kinds are two digests.
TEST(ContentDigestText, NamesItsKind) {
  const std::string digits = "0123456789abcdef0123456789abcdef";
  const std::optional<ContentDigest> named = ContentDigest::FromText("xxh3-128:" + digits);
  const std::optional<ContentDigest> earlier = ContentDigest::FromText(digits);
  ASSERT_TRUE(named && earlier);
  EXPECT_EQ(named->kind, DigestKind::kXxh3_128);
  EXPECT_EQ(earlier->kind, DigestKind::kEarlier);
  EXPECT_NE(*named, *earlier);
  EXPECT_EQ(earlier->Text(), digits);
  const char* refused[] = {"", "xxh3-128:", "xxh3-128:0123", "0123456789ABCDEF0123456789abcdef",
                           "0123456789abcdef0123456789abcdef0", "xxh3-64:0123456789abcdef",
                           "sha1:0123456789abcdef0123456789abcdef"};
  for (const char* text : refused) EXPECT_FALSE(ContentDigest::FromText(text)) << text;
}

}  // namespace
}  // namespace tenvik::writers
