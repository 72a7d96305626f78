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

}  // namespace tenvik::testing
