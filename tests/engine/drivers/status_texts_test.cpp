/*
 * Checks the message builders of the drivers and the mapping from a host's answer to a match
 * decision. Messages embed the whole path however long it is. The non-printable message gives the
 * position in decimal and the byte in hex without leading zeros, and it ends with a space. Only
 * the answers 0 to 3 name a decision.
 */
#include "drivers/status_texts.h"

#include <gtest/gtest.h>

#include "drivers/match_decision.h"

namespace tenvik::drivers {
namespace {

TEST(DriverMessages, ComposeWholePathsOfAnyLength) {
  const std::string long_path = "/" + std::string(3000, 'd') + "/f.txt";
  EXPECT_EQ(CouldNotBeOpened(long_path), long_path + " could not be opened");
  EXPECT_EQ(NonPrintableAt("f.txt", 0, 0x1b),
            "f.txt contains a non printable character at position 0 (0x1b) ");
  EXPECT_EQ(NonPrintableAt("f.txt", 123456, 0x01),
            "f.txt contains a non printable character at position 123456 (0x1) ");
  EXPECT_EQ(SafeStoreFailed("/w/a.txt"), "Error safe storing file /w/a.txt. File has been skipped");
}

TEST(MatchDecision, OnlyZeroToThreeAreAnswers) {
  EXPECT_EQ(DecisionFromAnswer(0), MatchDecision::kDrop);
  EXPECT_EQ(DecisionFromAnswer(1), MatchDecision::kProcess);
  EXPECT_EQ(DecisionFromAnswer(2), MatchDecision::kStop);
  EXPECT_EQ(DecisionFromAnswer(3), MatchDecision::kProcessAll);
  // Answers on both sides of the range, and one well past it, all fall to kInvalid.
  for (int32_t answer : {-1, 4, 7}) EXPECT_EQ(DecisionFromAnswer(answer), MatchDecision::kInvalid);
}

}  // namespace
}  // namespace tenvik::drivers
