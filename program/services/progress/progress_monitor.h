#pragma once
// The program's one progress display. A long command arms it (Delay) before
// it calls the engine: the calling window is disabled at once through the
// owner gate, every modeless tool window is locked, and with a bar the
// action text shows on the calling window's bar. Only when the command
// still runs after the delay does frmProcess open, with the action text,
// the bar, the elapsed time and Cancel; it waits while a message box is
// open. The engine's callbacks write status texts and percentages on the
// bars or step a moving block when the end is open. Shutdown closes the
// window, clears the bar, unlocks the tool windows and enables the calling
// window again; the texts stay, so a question asked during a run can arm
// the monitor again (Rearm, ReopenNow).
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "services/engine/engine_host.h"
#include "services/messages/center_form.h"
#include "services/progress/progress_bar.h"
#include "services/progress/progress_window.h"

namespace tenvik::program {

class Chronometer;
class ErrorObject;
class InterruptFlag;

class ProgressMonitor : public ProgressDisplay {
 public:
  ProgressMonitor();
  ~ProgressMonitor() override;
  ProgressMonitor(const ProgressMonitor&) = delete;
  ProgressMonitor& operator=(const ProgressMonitor&) = delete;

  ErrorObject* MyError = nullptr;
  InterruptFlag* Interrupt = nullptr;
  // The chronometer whose time the progress window shows.
  Chronometer* Chrono = nullptr;
  // The calling window, disabled while the monitor is armed or shown.
  QPointer<QWidget> OFrm;
  // The calling window's progress bar (the main window's Bar).
  QPointer<ProgressBar> m_bar;
  QString Caption;
  QString message;
  bool UseBar = false;
  bool do_animate = false;

  // Opens the progress window now (or reuses the open one).
  void Startup(const QString& caption, const QString& action, QWidget* owner,
               const Placement& edges, bool do_bar, bool do_animate);
  // Arms the monitor: the window opens after `delay_ms`.
  void Delay(int delay_ms, const QString& caption, const QString& action, QWidget* owner,
             bool do_bar, bool do_animate);
  // Sets the open window's action text.
  void Action(const QString& text);
  // Prints `text` centred on the bars.
  void DisplayBarText(const QString& text);

  // ProgressDisplay: what the engine's callbacks call.
  void SetBarText(const QString& text) override;
  // The bars at `percent` (clamped to 0..100), the text followed by the
  // percentage when `show_percent`.
  void UpdateBar(int percent, bool show_percent) override;
  void Animate() override;
  void Shutdown() override;
  void Rearm(int delay_ms) override;
  void ReopenNow() override;

  // The open frmProcess; null while closed.
  ProgressWindow* MFrm() const { return window_; }
  // The delay is running: the window opens when it ends.
  bool IsArmed() const { return delay_timer_.isActive(); }
  // The text the bars show (the last SetBarText).
  const QString& BarText() const { return bar_text_; }
  // The moving block's centre, in hundredths of the bar's width.
  int AnimationPosition() const { return animation_position_; }

 private:
  void DelayElapsed();
  void Keep(const QString& caption, const QString& action, QWidget* owner, bool do_bar,
            bool do_animate);
  void DisableOwner();
  bool HasBar() const;
  // The bars drawn on: the calling window's (with UseBar) and the open window's.
  template <class Draw>
  void ForEachBar(Draw&& draw);

  QTimer delay_timer_;
  QPointer<ProgressWindow> window_;
  QString bar_text_;
  int animation_position_ = 0;
  bool drawing_ = false;
  // What UpdateBar drew last (the percentage, +1000 with its text shown).
  static constexpr int kNotDrawn = -1;
  int drawn_percent_ = kNotDrawn;
};

}  // namespace tenvik::program
