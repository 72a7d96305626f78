/*
 * Provides test doubles for the engine's callbacks. ScriptedReviewer logs each review and answers
 * from a queue, and RecordingProgress logs each progress call as a line of text. PollStepsHost
 * installs itself as the callback host for its lifetime, counts statuses and interruption polls,
 * and forwards every call to the application's own host.
 */
#include "support/scripted_host.h"

#include "services/application.h"
#include "services/engine/engine_callbacks.h"

namespace tenvik::testing {

// The review is recorded and while_reviewing runs before any answer is chosen, so the hook runs
// even when the script is empty. An empty script answers program::kProcessFile.
int32_t ScriptedReviewer::Review(const QString& full_path, int32_t mode) {
  reviewed.emplace_back(full_path, mode);
  if (while_reviewing) while_reviewing(full_path);
  if (answers.empty()) return program::kProcessFile;
  const int32_t answer = answers.front();
  answers.pop_front();
  return answer;
}

// on_bar_text runs after the call is recorded, so it sees its own line in calls.
void RecordingProgress::SetBarText(const QString& text) {
  calls << QStringLiteral("text ") + text;
  if (on_bar_text) on_bar_text(text);
}
// show_percent is not recorded.
void RecordingProgress::UpdateBar(int percent, bool) { calls << QStringLiteral("bar %1").arg(percent); }
void RecordingProgress::Animate() { calls << QStringLiteral("animate"); }
void RecordingProgress::Shutdown() { calls << QStringLiteral("shutdown"); }
void RecordingProgress::Rearm(int delay_ms) { calls << QStringLiteral("rearm %1").arg(delay_ms); }
void RecordingProgress::ReopenNow() { calls << QStringLiteral("reopen"); }

// For example, the calls "text a", "bar 50", "shutdown", "rearm 200" and "animate" give "shutdown"
// and "rearm 200".
QStringList RecordingProgress::Transitions() const {
  QStringList transitions;
  for (const QString& call : calls) {
    if (call == "shutdown" || call.startsWith("rearm") || call == "reopen") transitions << call;
  }
  return transitions;
}

// host_ is bound to the application's host before this object replaces it, so the destructor can
// put that host back. The application must therefore outlive this object.
PollStepsHost::PollStepsHost(program::Application& app) : host_(app.engineHost()) {
  program::SetCallbackHost(this);
}
PollStepsHost::~PollStepsHost() { program::SetCallbackHost(&host_); }

void PollStepsHost::ShowStatus(const QString& text) {
  ++statuses_;
  last_status_ = text;
  host_.ShowStatus(text);
}
void PollStepsHost::ShowHeldStatus() { host_.ShowHeldStatus(); }
void PollStepsHost::ShowProgress(const ProgressRecord& record) { host_.ShowProgress(record); }
// The count rises before at_poll runs, so the first poll passes 1. The hook runs before the
// program's host answers that poll.
bool PollStepsHost::TakeInterrupt() {
  ++polls_;
  if (at_poll) at_poll(polls_);
  return host_.TakeInterrupt();
}
void PollStepsHost::ReportEngineError(const QString& text) { host_.ReportEngineError(text); }
int32_t PollStepsHost::AskNotPlainText(const QString& file_name) {
  return host_.AskNotPlainText(file_name);
}
int32_t PollStepsHost::ReviewMatches(const QString& full_path, int32_t mode) {
  return host_.ReviewMatches(full_path, mode);
}

}  // namespace tenvik::testing
