/*
 * Tests ItemList's throttled hooks. Interrupt polls ask the host on every 101st call, counted once
 * for all lists, while PollWith keeps a counter of its own. Given progress goes out every second
 * item of 250 and always at the end, loading progress only when its value rises, pulses on every
 * 101st call, and all-item counting never polls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/callbacks.h"
#include "lists/item_list.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

using testing::EngineTest;

class ThrottleTest : public EngineTest {};

TEST_F(ThrottleTest, PollCounterIsSharedByEveryList) {
  ItemList first(ItemKind::String), second(ItemKind::String);
  for (ItemList* list : {&first, &second}) {
    list->SetInterruptHook(&bridge::interr);
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(first.Poll(), 0);
  EXPECT_EQ(host().interrupt_polls, 0);
  host().interrupt_answers = {1};
  // The host's queued answer 1 is what Poll returns.
  EXPECT_EQ(second.Poll(), 1);  // the 101st poll, made by another list
  EXPECT_EQ(host().interrupt_polls, 1);
  for (int i = 0; i < 100; ++i) first.Poll();
  EXPECT_EQ(host().interrupt_polls, 1);
  first.Poll();
  EXPECT_EQ(host().interrupt_polls, 2);
}

TEST_F(ThrottleTest, PollWithAGivenThresholdHasItsOwnCounter) {
  ItemList list(ItemKind::String);
  list.SetInterruptHook(&bridge::interr);
  for (int i = 0; i < 6; ++i) list.PollWith(1);  // asks at every second call
  // PollWith(1) asks on every second call, so six calls give 3 asks. The hundred plain polls that
  // follow still do not ask.
  EXPECT_EQ(host().interrupt_polls, 3);
  for (int i = 0; i < 100; ++i) list.Poll();
  EXPECT_EQ(host().interrupt_polls, 3);
}

TEST_F(ThrottleTest, PollWithoutHookNeverCounts) {
  ItemList list(ItemKind::String);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(list.Poll(), 0);
  // poll is a static counter that stays at 0 while no hook is set.
  EXPECT_EQ(ItemList::throttle_counters().poll, 0u);
}

TEST_F(ThrottleTest, ProgressOfTwoHundredFiftyGoesOutEveryTwoAndAtTheEnd) {
  ItemList list(ItemKind::String);
  list.SetProgressHook(&bridge::report);
  for (uint32_t current = 0; current <= 250; ++current) list.ProgressGiven(current, 250);
  std::vector<uint32_t> currents;
  for (const ProgressRecord& r : host().reports) currents.push_back(r.current);
  std::vector<uint32_t> expected;
  // Every even current up to 248 goes out, 249 is skipped, and 250 is sent because it ends the
  // run.
  for (uint32_t c = 0; c <= 248; c += 2) expected.push_back(c);
  expected.push_back(250);
  EXPECT_EQ(currents, expected);
  EXPECT_EQ(host().reports.back().percent, 100u);
  EXPECT_EQ(host().reports[1].percent, 0u);  // 2 of 250 truncates to 0
  EXPECT_EQ(host().reports.back().total, 250u);
}

TEST_F(ThrottleTest, LoadingProgressDoesNotForceTheEnd) {
  ItemList list(ItemKind::String);
  list.SetProgressHook(&bridge::report);
  list.ProgressLoading(0, 250);
  list.ProgressLoading(249, 250);  // 124, reported
  list.ProgressLoading(250, 250);  // 125 > 124, reported
  list.ProgressLoading(251, 250);  // 125 again: not reported
  EXPECT_EQ(host().reports.size(), 3u);
}

TEST_F(ThrottleTest, NoTotalMeansNoProgress) {
  ItemList list(ItemKind::String);
  list.SetProgressHook(&bridge::report);
  // A total of 0 sends no report.
  list.Progress(0, 0);
  EXPECT_TRUE(host().reports.empty());
}

TEST_F(ThrottleTest, PulseSendsAnOpenEndedRecordEveryHundredAndFirstCall) {
  ItemList list(ItemKind::String);
  list.SetProgressHook(&bridge::report);
  for (int i = 0; i < 202; ++i) list.Pulse();
  ASSERT_EQ(host().reports.size(), 2u);
  // Each pulse record has total and current of 0, which marks it as open-ended.
  EXPECT_EQ(host().reports[0].total, 0u);
  EXPECT_EQ(host().reports[0].current, 0u);
}

TEST_F(ThrottleTest, CountingByStateOfAllItemsNeverPolls) {
  ItemList list(ItemKind::String);
  list.SetInterruptHook(&bridge::interr);
  for (int i = 0; i < 7; ++i) list.Append(new StringItem("x"));
  ItemList::throttle_counters().poll = 100;  // the next poll would ask
  // CountByState(-1) counts all 7 items without polling, even with the counter one step from
  // asking.
  EXPECT_EQ(list.CountByState(-1), 7);
  EXPECT_EQ(host().interrupt_polls, 0);
}

TEST_F(ThrottleTest, InterruptedStateChangeAnswersWhatItChanged) {
  ItemList list(ItemKind::String);
  list.SetInterruptHook(&bridge::interr);
  for (int i = 0; i < 300; ++i) list.Append(new StringItem("x"));
  host().interrupt_answers = {1};
  // The first ask, answered 1, stops the run; SetStateRange returns the 101 items it changed,
  // which CountByState confirms.
  EXPECT_EQ(list.SetStateRange(-1, 1), 101);
  EXPECT_EQ(list.CountByState(1), 101);
}

}  // namespace
}  // namespace tenvik
