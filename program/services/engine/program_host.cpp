/*
 * Carries out the engine's callbacks through one status slot, held_status_, where a null string
 * means nothing is waiting. ShowStatus stores the newest text, and ShowStatusWhenDue sends it on
 * once kStatusIntervalMs has passed since status_shown_ms_. ShowStatusNow sends it at once and
 * stamps the time. Each question first flushes the slot and shuts the progress display, then
 * rearms it once the user has answered.
 */
#include "services/engine/program_host.h"

#include <utility>

#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/progress/interrupt_flag.h"

namespace tenvik::program {

// Without a progress display nothing is held. A newer text overwrites a held one, so only the
// latest text survives the throttle.
void ProgramEngineHost::ShowStatus(const QString& text) {
  if (progress_ == nullptr) return;
  held_status_ = text;
  ShowStatusWhenDue();
}

void ProgramEngineHost::ShowStatusWhenDue() {
  if (held_status_.isNull()) return;
  // Example: text shown at 1000 ms and polled at 1030 ms gives 30 < 50, so it stays held; at 1050
  // ms it goes out.
  if (CoarseMsecs() - status_shown_ms_ < kStatusIntervalMs) return;
  ShowStatusNow();
}

void ProgramEngineHost::ShowStatusNow() {
  if (progress_ == nullptr || held_status_.isNull()) return;
  status_shown_ms_ = CoarseMsecs();
  // std::exchange leaves a null string behind, which empties the slot so the same text is never
  // sent twice.
  progress_->SetBarText(std::exchange(held_status_, QString()));
}

void ProgramEngineHost::ShowHeldStatus() {
  ShowStatusNow();
  status_shown_ms_ = kLongAgoMs;  // the next call's first text comes at once
}

void ProgramEngineHost::ShowProgress(const ProgressRecord& record) {
  if (progress_ == nullptr) return;
  ShowStatusWhenDue();
  // A zero total gives no percentage, so the bar animates instead.
  if (record.total == 0) {
    progress_->Animate();
  } else {
    progress_->UpdateBar(static_cast<int>(record.percent), true);
  }
}

bool ProgramEngineHost::TakeInterrupt() {
  // The engine polls this often, so the poll also drains any held status.
  ShowStatusWhenDue();
  if (!interrupt_.Active()) return false;
  interrupt_.IReset();  // one Cancel stops one operation
  ++interrupts_taken_;
  return true;
}

void ProgramEngineHost::ReportEngineError(const QString& text) {
  ReportError(text, QString(), QStringLiteral("modCallBack"), QStringLiteral("cbError"), false,
              true);
}

int32_t ProgramEngineHost::AskNotPlainText(const QString& file_name) {
  ShowStatusNow();
  if (progress_ != nullptr) progress_->Shutdown();
  const QString crlf = QStringLiteral("\r\n");
  MessageRequest request;
  request.message = QStringLiteral("The file ") + file_name +
                    QStringLiteral(" is suspected not to be a plain text file") + crlf +
                    QStringLiteral("Are you sure you still want to select that file ?") + crlf;
  request.title = QStringLiteral("Not plain text file suspected");
  request.icon = kIconQuestion;
  request.focus = kAnswerNo;
  request.buttons = kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll;
  request.referenceForm = owner_;
  request.owner = owner_;
  const int answer = DisplayMessage(request);
  // A later bit replaces an earlier one: No, Yes, No to all, Yes to all.
  int32_t decision = kSkipFile;
  // Example: Yes together with Yes to all gives kAddAllFiles. With none of the four bits set, the
  // answer stays kSkipFile.
  if (answer & kAnswerNo) decision = kSkipFile;
  if (answer & kAnswerYes) decision = kAddFile;
  if (answer & kAnswerNoToAll) decision = kSkipAllFiles;
  if (answer & kAnswerYesToAll) decision = kAddAllFiles;
  if (progress_ != nullptr) progress_->Rearm(kRearmDelayMs);
  return decision;
}

int32_t ProgramEngineHost::ReviewMatches(const QString& full_path, int32_t mode) {
  ShowStatusNow();
  if (progress_ != nullptr) progress_->Shutdown();
  // Without a reviewer the run is stopped.
  const int32_t answer = reviewer_ != nullptr ? reviewer_->Review(full_path, mode) : kStopRun;
  if (progress_ != nullptr) {
    progress_->Rearm(kRearmDelayMs);
    // Only kProcessAll calls ReopenNow; every other answer waits out the rearm delay.
    if (answer == kProcessAll) progress_->ReopenNow();
  }
  return answer;
}

}  // namespace tenvik::program
