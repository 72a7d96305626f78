#pragma once
// The frame of a review window's long command: the hourglass, the
// chronometer running in the main window's status bar, the progress monitor
// armed for 2000 ms over the window (which it disables at once, writing the
// action text on the main window's bar), and the list views' engine-backed
// painting suspended while the engine works, so that nothing asks the
// engine anything during the call. End, or leaving the scope after a
// failure, takes all of it back and enables the window.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tenvik::program {

class Application;
class ProgressBar;

class LongCommand {
 public:
  LongCommand(Application& app, QWidget* window, ProgressBar* bar, const QString& caption,
              const QString& action);
  ~LongCommand();
  LongCommand(const LongCommand&) = delete;
  LongCommand& operator=(const LongCommand&) = delete;

  // Stops the chronometer and the monitor, restores the pointer, enables
  // the window and lets the lists paint again; once.
  void End();

 private:
  Application& app_;
  QPointer<QWidget> window_;
  bool ended_ = false;
};

// Suspends the lists' engine-backed painting for one short engine call
// that reports status texts (a sort), under the hourglass.
class ShortCommand {
 public:
  ShortCommand();
  ~ShortCommand();
  ShortCommand(const ShortCommand&) = delete;
  ShortCommand& operator=(const ShortCommand&) = delete;
};

}  // namespace tenvik::program
