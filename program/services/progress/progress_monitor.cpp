/*
 * Drives the delayed progress window and the bars. Delay stores the parameters and starts the
 * single-shot delay timer. When it fires, DelayElapsed calls Startup, which creates or reuses the
 * window, points the chronometer at its label and shows it centred on the owner. Shutdown
 * re-enables the owner, hides the window and schedules its deletion. Drawing goes through
 * ForEachBar to the calling window's bar (with UseBar) and to the window's bar. drawn_percent_
 * remembers what UpdateBar drew, so a repeated percentage costs no drawing; every other drawer
 * resets it. Public steps run under TrappedOn with MyError.
 */
#include "services/progress/progress_monitor.h"

#include <QCoreApplication>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "services/errors/class_trap.h"
#include "services/windows/pending_events.h"
#include "services/progress/chronometer.h"
#include "services/progress/progress_bar.h"
#include "services/progress/progress_window.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// The monitor's step and block, in hundredths of the bar's width.
constexpr int kAnimationStep = 1;
// The moving block reaches 10 hundredths either side of its centre, so it covers a fifth of the
// bar.
constexpr int kAnimationHalf = 10;

void ProcessPendingEvents() { LetPendingEventsRun(); }

// Rounds to the nearest pixel, halves away from zero: 37 hundredths of 250 pixels is 92.5, which
// gives 93.
int ToPixels(int hundredths, int width) {
  return static_cast<int>(std::lround(static_cast<double>(width) * hundredths / 100.0));
}

}  // namespace

ProgressMonitor::ProgressMonitor() {
  // Single-shot: DelayElapsed restarts the timer itself when it must wait again.
  delay_timer_.setSingleShot(true);
  QObject::connect(&delay_timer_, &QTimer::timeout, [this] { DelayElapsed(); });
}

ProgressMonitor::~ProgressMonitor() {
  TrappedOn(MyError, {"clsMonitor", "Class_Terminate", "clsMonitor Object Termination Error"},
            false, [&] {
              // Shutdown enables the calling window again and unlocks the tool windows.
              Shutdown();
              delete window_.data();
              return true;
            });
}

// Stores the parameters Rearm, ReopenNow and DelayElapsed reuse, and disables the owner on every
// call, both from Delay and from Startup.
void ProgressMonitor::Keep(const QString& caption, const QString& action, QWidget* owner,
                           bool do_bar, bool animate) {
  OFrm = owner;
  DisableOwner();
  Caption = caption;
  message = action;
  do_animate = animate;
  UseBar = do_bar;
}

void ProgressMonitor::DisableOwner() {
  if (OFrm) OwnerGate::SetEnabled(OFrm, false);
  // The tool windows are locked even when no owner is given.
  OwnerGate::LockToolWindows(true);
}

void ProgressMonitor::Delay(int delay_ms, const QString& caption, const QString& action,
                            QWidget* owner, bool do_bar, bool animate) {
  TrappedOn(MyError, {"clsMonitor", "Delay", "Error Delaying Monitoring Startup"}, false, [&] {
    // Each arming restarts the moving block from the left edge.
    animation_position_ = 0;
    Keep(caption, action, owner, do_bar, animate);
    // Forces the next UpdateBar to draw even at an unchanged percentage.
    drawn_percent_ = kNotDrawn;
    if (m_bar && UseBar) {
      m_bar->Clear();
      m_bar->setVisible(true);
      SetBarText(message);
    }
    // A negative delay becomes 0, so the window opens on the timer's first turn through the event
    // loop.
    delay_timer_.start(std::max(0, delay_ms));
    // Lets pending events run so the disabled owner and the bar text can show before Delay
    // returns.
    ProcessPendingEvents();
    return true;
  });
}

void ProgressMonitor::DelayElapsed() {
  RunTrapped({"frmMain", "tmrProgress_Timer"}, [&] {
    // The window waits while a message box is open.
    if (IsFormLoaded(QStringLiteral("FrmMsgBox")) != nullptr) {
      // start() without an argument reuses the set interval, so the check repeats after the same
      // delay until the box closes.
      delay_timer_.start();
      return;
    }
    Startup(Caption, message, OFrm, Placement{}, UseBar, do_animate);
  });
}

void ProgressMonitor::Startup(const QString& caption, const QString& action, QWidget* owner,
                              const Placement& edges, bool do_bar, bool animate) {
  TrappedOn(MyError, {"clsMonitor", "Startup", "Error Starting Up Progress Monitoring"}, false,
            [&] {
              delay_timer_.stop();
              // MyError and Interrupt are handed over only when the window is created.
              if (!window_) {
                window_ = new ProgressWindow();
                window_->MyError = MyError;
                window_->Interrupt = Interrupt;
              }
              Keep(caption, action, owner, do_bar, animate);
              if (m_bar && UseBar) m_bar->setVisible(true);
              window_->setWindowTitle(Caption);
              window_->SetAction(message);
              if (Chrono != nullptr) {
                Chrono->Label = window_->timeLabel();
                Chrono->Update();
              }
              drawn_percent_ = kNotDrawn;  // the window's bar is drawn afresh
              // The new window's bar starts with the last bar text.
              if (!bar_text_.isEmpty()) window_->bar()->Print(bar_text_);
              SetOwner(window_, OFrm);
              CenterForm(window_, OFrm, edges);
              window_->show();
              ProcessPendingEvents();
              return true;
            });
}

void ProgressMonitor::Shutdown() {
  TrappedOn(MyError, {"clsMonitor", "Shutdown", "Error Shutting Down Progress Monitoring"}, false,
            [&] {
              delay_timer_.stop();
              if (OFrm) OwnerGate::SetEnabled(OFrm, true);
              OwnerGate::LockToolWindows(false);
              if (window_) {
                // Hidden now, deleted once back in the event loop: Shutdown
                // may run inside one of the window's own handlers.
                window_->hide();
                window_->deleteLater();
                // With window_ null, HasBar and ForEachBar ignore the window while its deletion is
                // pending.
                window_ = nullptr;
              }
              // Caption, message and bar_text_ are kept for a later Rearm or ReopenNow.
              if (m_bar && UseBar) {
                m_bar->setVisible(false);
                m_bar->Clear();
              }
              drawn_percent_ = kNotDrawn;
              return true;
            });
}

void ProgressMonitor::Rearm(int delay_ms) {
  Delay(delay_ms, Caption, message, OFrm, UseBar, do_animate);
}

void ProgressMonitor::ReopenNow() {
  Startup(Caption, message, OFrm, Placement{}, UseBar, do_animate);
}

void ProgressMonitor::Action(const QString& text) {
  TrappedOn(MyError, {"clsMonitor", "Action"}, false, [&] {
    if (window_) window_->SetAction(text);
    return true;
  });
}

// True when at least one bar can be drawn on.
bool ProgressMonitor::HasBar() const { return (m_bar && UseBar) || window_; }

template <class Draw>
void ProgressMonitor::ForEachBar(Draw&& draw) {
  if (m_bar && UseBar) draw(*m_bar);
  if (window_) draw(*window_->bar());
}

void ProgressMonitor::SetBarText(const QString& text) {
  TrappedOn(MyError, {"clsMonitor", "SetBarText"}, false, [&] {
    // An empty text is ignored and the previous text stays.
    if (text.isEmpty()) return false;
    bar_text_ = text;
    drawn_percent_ = kNotDrawn;
    ForEachBar([](ProgressBar& bar) { bar.Clear(); });
    DisplayBarText(text);
    return true;
  });
}

void ProgressMonitor::DisplayBarText(const QString& text) {
  TrappedOn(MyError, {"clsMonitor", "DisplayBarText"}, false, [&] {
    if (text.isEmpty()) return false;
    ForEachBar([&](ProgressBar& bar) { bar.Print(text); });
    ProcessPendingEvents();
    return true;
  });
}

void ProgressMonitor::UpdateBar(int percent, bool show_percent) {
  // A call that comes while another one draws (through the pending events
  // it lets run) does nothing.
  if (drawing_) return;
  drawing_ = true;
  TrappedOn(MyError, {"clsMonitor", "UpdateBar"}, false, [&] {
    if (!HasBar()) return false;
    // 130 becomes 100 and −5 becomes 0.
    percent = std::clamp(percent, 0, 100);
    // A run reports every file; the bars change only with the percentage.
    const int drawn = show_percent ? percent + 1000 : percent;
    // 42 with its percentage is stored as 1042 and without as 42, so switching show_percent at the
    // same value still redraws.
    if (drawn != drawn_percent_) {
      drawn_percent_ = drawn;
      ForEachBar([&](ProgressBar& bar) {
        bar.Clear();
        if (show_percent) {
          bar.PrintPercent(bar_text_, percent);
        } else {
          bar.Print(bar_text_);
        }
        bar.FillBox(0, ToPixels(percent, bar.width()));
      });
    }
    ProcessPendingEvents();
    return true;
  });
  // Cleared only after the trapped step returns, so nested calls stay ignored for the whole
  // drawing.
  drawing_ = false;
}

void ProgressMonitor::Animate() {
  TrappedOn(MyError, {"clsMonitor", "Animate"}, false, [&] {
    if (!HasBar()) return false;
    // A later UpdateBar must redraw over the moving block.
    drawn_percent_ = kNotDrawn;
    // The centre steps 0, 1, 2 and so on; at 111 the block has left the bar, so it restarts at
    // −10. That gives −20..0, which FillBox clamps to nothing, and the block then slides in from
    // the left; at 50 it spans 40..60.
    if (animation_position_ - kAnimationHalf > 100) animation_position_ = -kAnimationHalf;
    const int from = animation_position_ - kAnimationHalf;
    const int to = animation_position_ + kAnimationHalf;
    ForEachBar([&](ProgressBar& bar) {
      bar.Clear();
      if (!bar_text_.isEmpty()) bar.Print(bar_text_);
      bar.FillBox(ToPixels(from, bar.width()), ToPixels(to, bar.width()));
    });
    animation_position_ += kAnimationStep;
    return true;
  });
}

}  // namespace tenvik::program
