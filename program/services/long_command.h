#pragma once
// The one frame of every command that calls the engine for longer than a
// click: while it stands, the window it works for is shut (its content
// disabled, its close refused), the modeless tool windows are locked and
// every list view keeps its last picture, so nothing asks the engine
// anything while a call is inside it (the engine's callbacks let pending
// events run). On request it also shows the hourglass, and, for a command
// with progress texts, starts the chronometer and arms the progress
// monitor over the window (the progress window opens after 2000 ms; the
// action text stands on the bar at once).
//
// Every way out gives everything back: End, or leaving the scope after a
// failure. Only what this frame shut, locked or suspended is given back,
// so a frame inside another (a bulk selection in the match viewer during a
// run) leaves the outer one standing.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace tenvik::program {

class Application;
class ProgressBar;

// What the progress display of a command shows.
struct CommandProgress {
  Application& app;
  ProgressBar* bar = nullptr;  // the owner's bar for the action text; may be null
  QString caption;             // the progress window's title
  QString action;              // the text on the bar and in the window
};

class LongCommand {
 public:
  // A command with the chronometer and the delayed progress display over
  // `window`, under the hourglass unless `hourglass` is false (a run with
  // review keeps the normal pointer).
  LongCommand(const CommandProgress& progress, QWidget* window, bool hourglass = true);
  LongCommand(Application& app, QWidget* window, ProgressBar* bar, const QString& caption,
              const QString& action);
  // A short engine call with no progress display (a sort, a count).
  explicit LongCommand(QWidget* window, bool hourglass = true);
  ~LongCommand();
  LongCommand(const LongCommand&) = delete;
  LongCommand& operator=(const LongCommand&) = delete;

  // The engine call has returned: the lists paint again, the chronometer
  // and the progress display stop and the pointer is normal; the window
  // stays shut until the command has shown its outcome.
  void EngineReturned();
  // Enables the window for a message the command shows over it.
  void OpenWindow();
  // Everything given back and the window enabled; once.
  void End();

 private:
  void Shut();

  std::optional<CommandProgress> progress_;
  QPointer<QWidget> window_;
  bool hourglass_ = false;
  bool shut_ = false;
  bool locked_ = false;
  bool suspended_ = false;
  bool returned_ = false;
  bool ended_ = false;
  // Counted among the frames over a window: while one stands, the engine's
  // callbacks let input run (to Cancel and the match viewer; the shut
  // window takes none). Outside a frame an engine call is a short lookup,
  // and input waits until it returns.
  bool counted_ = false;
};

}  // namespace tenvik::program
