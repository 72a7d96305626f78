/*
 * Runs each test against an engine prepared in a fixed order: the recorder's callbacks are
 * registered before Initialize, the error file is set after it, and the throttle counters are
 * zeroed last. The error-log helpers reread the file on each call.
 */
#include "support/engine_fixture.h"

#include <sstream>

#include "api/exports.h"
#include "files/file_path.h"
#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "undo/undo_store.h"
#include "view/match_view.h"

namespace tenvik::testing {

// The counters are reached through each class, not an instance, so without this a test would start
// with counts left by earlier tests.
void ResetAllThrottleCounters() {
  ItemList::throttle_counters().Reset();
  FilePath::throttle_counters().Reset();
  PatternEngine::throttle_counters().Reset();
  UndoStore::throttle_counters().Reset();
  MatchView::throttle_counters().Reset();
}

void EngineTest::SetUp() {
  host().Reset();
  const EngineCallbacks callbacks = HostRecorder::Callbacks();
  api::SetCallBacks(&callbacks);
  ASSERT_EQ(api::Initialize(), 1);
  error_file_ = temp_.File("Error.log");
  ASSERT_EQ(api::SetErrorFile(error_file_.c_str()), 1);
  ResetAllThrottleCounters();
}

void EngineTest::TearDown() {
  api::Terminate();
  // Replaces the callbacks registered in SetUp with value-initialized ones once the engine is
  // terminated.
  const EngineCallbacks none{};
  api::SetCallBacks(&none);
}

std::string EngineTest::ErrorLogText() const { return ReadFile(error_file_); }

int EngineTest::ErrorRecordCount() const {
  const std::string text = ErrorLogText();
  int count = 0;
  // Each search resumes one character past the last hit, so a log holding three record headers
  // counts 3.
  for (size_t at = text.find("  routine  : "); at != std::string::npos;
       at = text.find("  routine  : ", at + 1)) {
    ++count;
  }
  return count;
}

std::string EngineTest::ErrorRecordLines() const {
  std::istringstream log(ErrorLogText());
  std::string kept;
  for (std::string line; std::getline(log, line);) {
    // A starts-with test: only lines beginning with two spaces are kept.
    if (line.rfind("  ", 0) == 0) kept += line + "\n";
  }
  return kept;
}

}  // namespace tenvik::testing
