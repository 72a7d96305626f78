// The digest that proves a file holds what a run wrote: the same bytes in
// stretches of any length give the same digest; contents that differ in
// one bit, or only by zeros at their end, give different ones.
#include "writers/content_digest.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace tenvik::writers {
namespace {

std::string Content(size_t size) {
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

ContentDigest DigestOf(std::string_view content, size_t stretch) {
  DigestBuilder digest;
  for (size_t at = 0; at < content.size(); at += stretch) digest.Add(content.substr(at, stretch));
  return digest.Finish();
}

TEST(ContentDigest, DependsOnTheBytesNotOnTheStretchesTheyComeIn) {
  const std::string content = Content(1000);
  const ContentDigest whole = DigestOf(content, content.size());
  for (size_t stretch : {1, 7, 31, 32, 33, 64, 999}) {
    EXPECT_EQ(DigestOf(content, stretch), whole) << "stretches of " << stretch;
  }
  EXPECT_EQ(ContentDigest::FromText(whole.Text()), whole);
}

TEST(ContentDigest, TellsContentsThatDifferInOneBitOrInTrailingZeros) {
  const std::string content = Content(1000);
  std::set<std::string> seen{DigestOf(content, 1000).Text(), DigestOf("", 1).Text()};
  for (size_t at : {0, 7, 31, 32, 500, 999}) {
    std::string changed = content;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_TRUE(seen.insert(DigestOf(changed, 1000).Text()).second) << "bit flipped at " << at;
  }
  for (size_t zeros : {1, 2, 32}) {
    EXPECT_TRUE(seen.insert(DigestOf(content + std::string(zeros, '\0'), 1000).Text()).second)
        << zeros << " zeros added";
    EXPECT_TRUE(seen.insert(DigestOf(std::string(zeros, '\0'), 1000).Text()).second)
        << zeros << " zeros alone";
  }
}

}  // namespace
}  // namespace tenvik::writers
