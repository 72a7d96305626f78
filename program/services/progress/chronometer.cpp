/*
 * Times a command against an injectable clock. Startup records the start and shows zero. The
 * QTimer calls Update every 500 ms, which shows the clock minus the start in the saved format.
 * Shutdown shows the time once more and then stops, so Text keeps the final value. Each step runs
 * under TrappedOn with MyError.
 */
#include "services/progress/chronometer.h"

#include <QElapsedTimer>
#include <QTime>

#include "services/errors/class_trap.h"

namespace tenvik::program {

namespace {

qint64 MonotonicMs() {
  // Started on first use, so the default clock counts from the process's first reading; only
  // differences are used.
  static QElapsedTimer since_start = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return since_start.elapsed();
}

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

}  // namespace

Chronometer::Chronometer() : clock(MonotonicMs) {
  timer_.setInterval(kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Update(); });
}

QString Chronometer::Format(qint64 elapsed_ms, const QString& format) {
  // The double modulo keeps the result in 0..day even for negative input: −1000 gives 86399000,
  // shown as 23:59:59, and 25 hours show as 01:00:00.
  const qint64 of_day = ((elapsed_ms % kDayMs) + kDayMs) % kDayMs;
  return QTime(0, 0).addMSecs(static_cast<int>(of_day)).toString(format);
}

void Chronometer::Startup(const QString& format, bool do_timer) {
  TrappedOn(MyError, {"clsChronometer", "Startup", "Error Starting Up Chronometer"}, false, [&] {
    running_ = true;
    start_ms_ = clock();
    Show(Format(0, format));
    if (do_timer) {
      timer_.start();
    } else {
      timer_.stop();
    }
    do_timer_ = do_timer;
    format_ = format;
    return true;
  });
}

void Chronometer::Update() {
  TrappedOn(MyError, {"clsChronometer", "Update", "Error Updating Chronometer Status"}, false, [&] {
    if (!running_) return false;
    Show(Format(clock() - start_ms_, format_));
    return true;
  });
}

void Chronometer::Shutdown() {
  TrappedOn(MyError, {"clsChronometer", "Shutdown", "Error Shuting Down Chronometer"}, false, [&] {
    // Update runs while running_ is still true, so the final time is shown; once running_ is
    // cleared, Update shows nothing.
    Update();
    running_ = false;
    timer_.stop();
    do_timer_ = false;
    format_.clear();
    return true;
  });
}

void Chronometer::Show(const QString& text) {
  text_ = text;
  if (Panel) Panel->setText(text);
  if (Label) Label->setText(text);
}

}  // namespace tenvik::program
