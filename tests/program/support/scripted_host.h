#pragma once
// Stand-ins for the windows that answer the engine's callbacks until they
// exist: a match reviewer that answers from a script, and a progress
// display that records what it was asked to show.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "services/engine/engine_host.h"

namespace tenvik::program {
class Application;
}

namespace tenvik::testing {

class ScriptedReviewer : public program::MatchReviewer {
 public:
  // Answers taken from the front; an empty script answers 1 (process the file).
  std::deque<int32_t> answers;
  std::vector<std::pair<QString, int32_t>> reviewed;
  // Runs while a file is under review, before the answer.
  std::function<void(const QString& path)> while_reviewing;

  int32_t Review(const QString& full_path, int32_t mode) override;
};

class RecordingProgress : public program::ProgressDisplay {
 public:
  // "text <t>", "bar <percent>", "animate", "shutdown", "rearm <ms>", "reopen".
  QStringList calls;
  std::function<void(const QString& text)> on_bar_text;

  void SetBarText(const QString& text) override;
  void UpdateBar(int percent, bool show_percent) override;
  void Animate() override;
  void Shutdown() override;
  void Rearm(int delay_ms) override;
  void ReopenNow() override;
  // The calls that are not texts, bars or animation steps.
  QStringList Transitions() const;
};

// Stands between the engine's callbacks and the program's own host for its
// life: every callback goes on to the program's host as before, and at each
// interruption poll `at_poll` runs first with the poll's number (from 1),
// so a test presses Cancel, or posts input, at a chosen poll of a run.
class PollStepsHost : public program::EngineHost {
 public:
  explicit PollStepsHost(program::Application& app);
  ~PollStepsHost() override;
  PollStepsHost(const PollStepsHost&) = delete;
  PollStepsHost& operator=(const PollStepsHost&) = delete;

  std::function<void(int poll)> at_poll;
  int polls() const { return polls_; }
  // The status texts the engine sent so far (a run names each file it reads).
  int statuses() const { return statuses_; }
  const QString& last_status() const { return last_status_; }

  void ShowStatus(const QString& text) override;
  void ShowHeldStatus() override;
  void ShowProgress(const ProgressRecord& record) override;
  bool TakeInterrupt() override;
  void ReportEngineError(const QString& text) override;
  int32_t AskNotPlainText(const QString& file_name) override;
  int32_t ReviewMatches(const QString& full_path, int32_t mode) override;

 private:
  program::EngineHost& host_;
  int polls_ = 0;
  int statuses_ = 0;
  QString last_status_;
};

}  // namespace tenvik::testing
