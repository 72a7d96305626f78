// The match view never outlives the content of the review it was laid out for.
#include <gtest/gtest.h>

#include "api/exports.h"
#include "driver_fixture.h"
#include "state/engine.h"
#include "view/match_view.h"

namespace tenvik::testing {
namespace {

std::vector<int32_t> g_lines_at_status;
std::vector<int32_t> g_lines_at_review;

// The engine refuses a host's call from a status text: the test looks at
// the view itself.
int32_t RecordViewAtStatus(const char16_t*) {
  g_lines_at_status.push_back(ClampToInt32(engine().match_view->layout().LineCount()));
  return 1;
}

int32_t RecordViewAndDrop(const char16_t*, int32_t) {
  g_lines_at_review.push_back(api::get_view_line_count());
  return 0;
}

class MatchViewDuringRuns : public DriverTest {};

TEST_F(MatchViewDuringRuns, IsResetAfterEveryAnswerBeforeTheNextFile) {
  AddFile("a.txt", "needle\r\nsecond line\r\n");
  AddFile("b.txt", "nothing");
  SetFind("needle");
  EngineCallbacks callbacks = HostRecorder::Callbacks();
  callbacks.cbShowInfo = &RecordViewAtStatus;
  callbacks.cbPrompt2 = &RecordViewAndDrop;
  api::SetCallBacks(&callbacks);
  g_lines_at_status.clear();
  g_lines_at_review.clear();

  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 1, 0), 0);
  ASSERT_EQ(g_lines_at_review.size(), 1u);
  EXPECT_GT(g_lines_at_review[0], 0);
  // Every status text after the review, b.txt's loading among them, sees an empty view.
  ASSERT_FALSE(g_lines_at_status.empty());
  EXPECT_EQ(g_lines_at_status.back(), 0);
  EXPECT_EQ(api::get_view_line_count(), 0);
}

}  // namespace
}  // namespace tenvik::testing
