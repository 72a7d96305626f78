#pragma once
// What the engine's callbacks need of the program, as small interfaces, so
// that the services never include the windows that answer them: the host
// that the six callbacks forward to, the progress display (the progress
// monitor implements it) and the match reviewer (the main window implements
// it with the match viewer).
#include <QString>
#include <cstdint>

#include "tenvik130/api.h"

namespace tenvik::program {

// Where the callbacks forward; the callbacks add the re-entry guards, the
// text conversion, the error trap and the processing of pending events.
class EngineHost {
 public:
  virtual ~EngineHost() = default;
  virtual void ShowStatus(const QString& text) = 0;                // cbShowInfo
  // An engine call that showed status texts has returned: a host that
  // paces them shows the one it held back.
  virtual void ShowHeldStatus() {}
  virtual void ShowProgress(const ProgressRecord& record) = 0;     // cbShowReport
  // cbCheckInterrupt: true once per Cancel (reads and clears the flag).
  virtual bool TakeInterrupt() = 0;
  virtual void ReportEngineError(const QString& text) = 0;         // cbError
  // cbPrompt: a TextFileDecision (0 skip, 1 add, 2 skip all, 3 add all).
  virtual int32_t AskNotPlainText(const QString& file_name) = 0;
  // cbPrompt2: a MatchDecision (0 skip, 1 process, 2 stop, 3 process all).
  virtual int32_t ReviewMatches(const QString& full_path, int32_t mode) = 0;
};

// The progress display of a running command.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetBarText(const QString& text) = 0;
  virtual void UpdateBar(int percent, bool show_percent) = 0;
  virtual void Animate() = 0;
  // Closes the progress window and enables its owner (before a question).
  virtual void Shutdown() = 0;
  // Arms the display again with the running command's texts: the window
  // comes back after `delay_ms`, or at once with ReopenNow.
  virtual void Rearm(int delay_ms) = 0;
  virtual void ReopenNow() = 0;
};

// Shows one file's matches for review and answers the MatchDecision; 2
// when the viewer was closed by its window box.
class MatchReviewer {
 public:
  virtual ~MatchReviewer() = default;
  virtual int32_t Review(const QString& full_path, int32_t mode) = 0;
};

// The answers of the two prompts.
enum TextFileDecision : int32_t { kSkipFile = 0, kAddFile = 1, kSkipAllFiles = 2, kAddAllFiles = 3 };
enum MatchDecision : int32_t {
  kUndecided = -1,
  kSkipMatches = 0,
  kProcessFile = 1,
  kStopRun = 2,
  kProcessAll = 3
};

}  // namespace tenvik::program
