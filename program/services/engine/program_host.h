#pragma once
// The program's answers to the engine's callbacks: status and progress go to
// the progress display, the interruption poll reads the interruption flag,
// the plain-text question opens the program's message box over the main
// window, and a review goes to the match reviewer. Before a question the
// progress display is shut down, and afterwards armed again, so the
// progress window never covers a question.
//
// A run names every file it reads in a status text, thousands a second:
// the display is given the latest at most every kStatusIntervalMs (the
// first of an engine call at once). The text held back comes at the next
// callback after that, before a question or a review, so that they name
// the file in hand, and when the call returns.
#include <QPointer>
#include <QWidget>

#include "services/engine/engine_host.h"
#include "services/general/coarse_clock.h"

namespace tenvik::program {

class InterruptFlag;

class ProgramEngineHost : public EngineHost {
 public:
  explicit ProgramEngineHost(InterruptFlag& interrupt) : interrupt_(interrupt) {}

  // Each may be unset; a missing part skips the steps that need it.
  void SetProgressDisplay(ProgressDisplay* progress) { progress_ = progress; }
  void SetMatchReviewer(MatchReviewer* reviewer) { reviewer_ = reviewer; }
  // The window questions are asked over (the main window).
  void SetQuestionOwner(QWidget* owner) { owner_ = owner; }

  void ShowStatus(const QString& text) override;
  void ShowHeldStatus() override;
  void ShowProgress(const ProgressRecord& record) override;
  bool TakeInterrupt() override;
  void ReportEngineError(const QString& text) override;
  int32_t AskNotPlainText(const QString& file_name) override;
  int32_t ReviewMatches(const QString& full_path, int32_t mode) override;

  // How many operations a Cancel has stopped so far: a command that compares
  // it before and after an engine call knows whether the call was cut short.
  int InterruptsTaken() const { return interrupts_taken_; }

  // The delay before the progress window comes back after a question.
  static constexpr int kRearmDelayMs = 2000;
  static constexpr int kStatusIntervalMs = 50;

 private:
  void ShowStatusWhenDue();
  void ShowStatusNow();

  InterruptFlag& interrupt_;
  ProgressDisplay* progress_ = nullptr;
  MatchReviewer* reviewer_ = nullptr;
  QPointer<QWidget> owner_;
  int interrupts_taken_ = 0;
  QString held_status_;  // null: none held back
  int64_t status_shown_ms_ = kLongAgoMs;  // on the coarse clock
};

}  // namespace tenvik::program
